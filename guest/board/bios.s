! The board's boot ROM (512 KiB at guest 0). The build stores it word-swapped, as the real
! image is on disk. Only what the native reset, the slave start and the tests use is filled in.
    .text
    .long   0x00000400      ! 0000  reset PC (the slave starts here)
    .long   0x06001000      ! 0004  reset stack

! 0x0200: a little code, translated as page 2 and guarded at 0x20000200.
    .org    0x200
    mov     #1,r0           ! 0200  e001
1:  add     #2,r0           ! 0202  7002
    bra     1b              ! 0204  affd
    nop                     ! 0206  0009

! 0x0370: the 32 vector words that the reset copies to 0x06000a80.
    .org    0x370
    .set    vector, 0x06000d00
    .rept   32
    .long   vector
    .set    vector, vector + 4
    .endr

! 0x0400: the slave's start. It jumps through the long word at 0x06000250, where the game
! program puts the slave's entry before it sends the system manager's slave-on command.
    .org    0x400
    mov.l   1f,r1           ! 0400  d101
    mov.l   @r1,r0          ! 0402  6012
    jmp     @r0             ! 0404  402b
    nop                     ! 0406  0009
    .align  2
1:  .long   0x06000250      ! 0408  the slave's entry vector

! 0x0700: the word the reset copies to 0x06000100.
    .org    0x700
    .long   0x1234abcd

! 0x354c: two copy descriptors {count, destination, source}: eight words from the ROM into
! work RAM, then four of them on within work RAM.
    .org    0x354c
    .long   8, 0x06000400, 0x00003600
    .long   4, 0x06000480, 0x06000400

    .org    0x3600
    .long   0x11111111, 0x22222222, 0x33333333, 0x44444444
    .long   0x55555555, 0x66666666, 0x77777777, 0x88888888

! The last two words of the ROM.
    .org    0x7fffc
    .word   0x0009          ! 7fffc
    .word   0xe07f          ! 7fffe
