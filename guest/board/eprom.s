! The game EPROM (1 MiB, file offset = guest address - 0x06000000). The session copies file bytes
! 0x4000-0xfbfff to 0x06004000; the first and last 16 KiB are 0xee and stay behind.
    .text
    .org    0x4000, 0xee
    .ascii  "EPR0"          ! 4000  first copied word

! 0x06004108: the entry point. Counts r0 up and stores it on the stack word.
    .org    0x4108
entry:
    add     #1,r0           ! 4108  7001
    mov.l   r0,@r15         ! 410a  2f02
    bra     entry           ! 410c  affc
    nop                     ! 410e  0009

! 0x060583e0: the angle routine that the session replaces for a zero vector: two head words,
! then the 44 words of its signature.
    .org    0x583e0
    .word   0x2448          ! 583e0
    .word   0x8b01          ! 583e2
    .set    word, 0x60010000
    .rept   44
    .long   word
    .set    word, word + 0x00010003
    .endr

! 0x06064e7c: the master's initial stack pointer.
    .org    0x64e7c
    .long   0x060fff00

! 0x060764d0 starts the part of work RAM that the reset clears.
    .org    0x764cc
    .ascii  "KEEP"          ! 764cc
    .ascii  "CLRS"          ! 764d0

    .org    0xfbffc
    .ascii  "ENDP"          ! fbffc  last copied word
