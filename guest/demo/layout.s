! The demo's fixed addresses in high work RAM: the entry point, the angle routine, the
! master's hand-off to the slave, the slave's request loop and the master's stack word. Linked
! first, at 0x06004000; the other sources follow from 0x06064e80.
    .text
    .include "demo.inc"
    .global angle, hand_off_to_slave, slave_entry

    .equ    SINIT, 0x01000000           ! a write here raises the slave's input capture
    .equ    SLAVE_STACK, 0x060ff000
    .equ    MASTER_STACK, 0x060ffc00
    .equ    FTCSR, 0xfffffe11
    .equ    ICF, 0x80                   ! FTCSR: input capture
    .equ    DVSR, 0xffffff00            ! the on-chip divider; a DVDNT write divides
    .equ    QUARTER_TURN, 0x4000

! 0x06004000: the program's header.
    .ascii  "VELMORA DEMO BOARD PROGRAM"

! 0x06004108: the entry point.
    .org    0x108
entry:
    mov.l   .Lmaster_start,r0
    jmp     @r0
    nop
    .align  2
.Lmaster_start:
    .long   master_start

! 0x060583e0: the angle of the vector (r4, r5) in r0, as a fraction of a turn in 16 bits: 0 for
! +x, 0x4000 for +y, 0 for the zero vector; each coordinate below 2^26 in size. Clobbers r1-r5. The session does the zero vector
! natively once it has found the routine's first two words and the 176 bytes after them as the
! profile took them from this image, so the routine and its table stay inside those 180 bytes.
    .org    0x543e0
angle:
    mov     r4,r0
    or      r5,r0
    tst     r0,r0
    bt      .Langle_zero
    mov     r4,r1                       ! r1 = |x|
    cmp/pz  r1
    bt      1f
    neg     r1,r1
1:  mov     r5,r2                       ! r2 = |y|
    cmp/pz  r2
    bt      2f
    neg     r2,r2
2:  mov     #0,r3                       ! r3 = 1: the steeper half of the quarter, mirrored
    cmp/hi  r1,r2
    bf      3f
    mov     r1,r0
    mov     r2,r1
    mov     r0,r2
    mov     #1,r3
3:  mov.l   .Ldivider,r0                ! t = 32 x smaller / larger, 0 to 32
    mov.l   r1,@r0
    shll2   r2
    shll2   r2
    shll    r2
    mov.l   r2,@(4,r0)
    mov.l   @(4,r0),r2
    add     r2,r2
    mov.l   .Latan_table,r0
    mov.w   @(r0,r2),r0                 ! the angle within the first eighth of a turn
    tst     r3,r3
    bt      4f
    mov.w   .Lquarter_turn,r1
    sub     r0,r1
    mov     r1,r0
4:  cmp/pz  r4                          ! x < 0: the left half turn
    bt      5f
    mov     #-128,r1
    shll8   r1                          ! a half turn
    sub     r0,r1
    mov     r1,r0
5:  cmp/pz  r5                          ! y < 0: the upper half turn
    bt      6f
    neg     r0,r0
6:  rts
    extu.w  r0,r0
.Langle_zero:
    rts
    nop
.Lquarter_turn:
    .word   QUARTER_TURN
    .align  2
.Ldivider:
    .long   DVSR
.Latan_table:
    .long   atan_table
! atan(i / 32) for i = 0 to 32, 0x10000 a turn.
atan_table:
    .word   0, 326, 651, 975, 1297, 1617, 1933, 2246
    .word   2555, 2860, 3159, 3453, 3742, 4025, 4302, 4572
    .word   4836, 5094, 5344, 5589, 5826, 6058, 6282, 6500
    .word   6712, 6917, 7117, 7310, 7498, 7679, 7856, 8026
    .word   8192
    .org    0x54494                     ! the end of the verified bytes

! 0x0605ee00: called by the master with the request (the frame number) in r4; returns once
! the slave has published it. The SINIT write at 0x0605ee10 arms the hand-off: the master
! yields there and only the slave runs until it publishes.
    .org    0x5ae00
hand_off_to_slave:
    mov     r4,r0
    mov.l   r0,@(HANDOFF_REQUEST,gbr)
    mov.l   .Lsinit,r1
    bra     handoff_signal
    nop
    .align  2
.Lsinit:
    .long   SINIT
handoff_signal:
    mov.w   r0,@r1                      ! 0605ee10
1:  mov.l   @(HANDOFF_DONE,gbr),r0
    cmp/eq  r4,r0
    bf      1b
    rts
    nop

! 0x06062b00: the slave's entry point, reached from the boot ROM's slave start. It waits for
! the input capture that the master's SINIT write raises, works out the request and publishes
! it with the write at 0x06062bc4, which releases the master. Its code ends before 0x06062b9a,
! where a read of the request would release the master too.
    .org    0x5eb00
slave_entry:
    mov.l   .Lslave_stack,r15
    mov.l   .Lvariables,r0
    ldc     r0,gbr
    mov.l   .Lftcsr,r8
    mov.l   .Lbouncer_position,r9
    mov.l   .Lfloor_rotation,r10
    mov     #1,r0
    mov.l   r0,@(SLAVE_READY,gbr)
slave_wait:
    mov.b   @r8,r0
    tst     #ICF,r0
    bt      slave_wait
    mov     #0,r0
    mov.b   r0,@r8                      ! clear the capture flag
    mov.l   @(HANDOFF_REQUEST,gbr),r0
    jsr     @r9
    mov     r0,r4
    mov.l   r0,@(SLAVE_RESULT,gbr)
    jsr     @r10
    nop
    bra     slave_publish
    mov     r4,r0
    .align  2
.Lslave_stack:
    .long   SLAVE_STACK
.Lvariables:
    .long   VARIABLES
.Lftcsr:
    .long   FTCSR
.Lbouncer_position:
    .long   bouncer_position
.Lfloor_rotation:
    .long   floor_rotation

    .org    0x5ebc4
slave_publish:
    mov.l   r0,@(HANDOFF_DONE,gbr)      ! 06062bc4
    bra     slave_wait
    nop

! 0x06064e7c: the master's initial stack pointer.
    .org    0x60e7c
    .long   MASTER_STACK
