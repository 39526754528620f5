! A game EPROM (1 MiB at 0x06000000) for the scheduler tests: small loops whose retired units
! the tests count, and the game's render hand-off units at the addresses the session watches.
! The session copies file bytes 0x4000-0xfbfff to work RAM.
    .text
    .org    0x4000
    .ascii  "SCHD"

! 0x06004108: the master's entry point, a loop of two units.
    .org    0x4108
master:
    add     #1,r0           ! 4108  7001
    bra     master          ! 410a  affd
    nop                     ! 410c  0009

! 0x06005000: a slave loop of two units.
    .org    0x5000
slave:
    add     #1,r1           ! 5000  7101
    bra     slave           ! 5002  affd
    nop                     ! 5004  0009

! 0x06006000: an interrupt handler loop of two units.
    .org    0x6000
handler:
    add     #1,r2           ! 6000  7201
    bra     handler         ! 6002  affd
    nop                     ! 6004  0009

! 0x0605ee00: a MINIT write in a loop; every write asks the master to yield.
    .org    0x5ee00
minit:
    mov.l   minit_address,r2 ! ee00  d201
1:  mov.w   r0,@r2          ! ee02  2201
    bra     1b              ! ee04  affd
    nop                     ! ee06  0009
minit_address:
    .long   0x01800000      ! ee08

! 0x0605ee0c: the master's SINIT write at 0x0605ee10 arms the render hand-off, then it loops.
arm:
    mov.l   sinit_address,r1 ! ee0c  d102
    nop                     ! ee0e  0009
    mov.w   r0,@r1          ! ee10  2101
2:  add     #1,r0           ! ee12  7001
    bra     2b              ! ee14  affd
    nop                     ! ee16  0009
sinit_address:
    .long   0x01000000      ! ee18

! 0x06062b90: the slave reads the token word from 0x06062b9a, over and over.
    .org    0x62b90
take_token:
    mov.l   token_address,r2 ! 2b90  d203
    nop                     ! 2b92  0009
    nop                     ! 2b94  0009
    nop                     ! 2b96  0009
    nop                     ! 2b98  0009
3:  mov.l   @r2,r3          ! 2b9a  6322
    bra     3b              ! 2b9c  affd
    nop                     ! 2b9e  0009
token_address:
    .long   0x060ffc48      ! 2ba0

! 0x06062bc0: the slave stores r4 beside the token from 0x06062bc4, over and over.
    .org    0x62bc0
acknowledge:
    mov.l   acknowledge_address,r5 ! 2bc0  d502
    nop                     ! 2bc2  0009
4:  mov.l   r4,@r5          ! 2bc4  2542
    bra     4b              ! 2bc6  affd
    nop                     ! 2bc8  0009
    .align  2
acknowledge_address:
    .long   0x060ffc44      ! 2bcc

! 0x06064e7c: the master's initial stack pointer.
    .org    0x64e7c
    .long   0x060fff00

    .org    0xffffc
    .ascii  "ENDP"
