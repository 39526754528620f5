! The demo's fixed addresses in high work RAM: the entry point, the master's hand-off to the
! slave, the slave's request loop and the master's stack word. Linked first, at 0x06004000;
! the other sources follow from 0x06064e80.
    .text
    .include "demo.inc"
    .global hand_off_to_slave, slave_entry

    .equ    SINIT, 0x01000000           ! a write here raises the slave's input capture
    .equ    SLAVE_STACK, 0x060ff000
    .equ    MASTER_STACK, 0x060ffc00
    .equ    FTCSR, 0xfffffe11
    .equ    ICF, 0x80                   ! FTCSR: input capture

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
! it with the write at 0x06062bc4, which releases the master.
    .org    0x5eb00
slave_entry:
    mov.l   .Lslave_stack,r15
    mov.l   .Lvariables,r0
    ldc     r0,gbr
    mov.l   .Lftcsr,r8
    mov.l   .Lbouncer_position,r9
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

    .org    0x5ebc4
slave_publish:
    mov.l   r0,@(HANDOFF_DONE,gbr)      ! 06062bc4
    bra     slave_wait
    nop

! 0x06064e7c: the master's initial stack pointer.
    .org    0x60e7c
    .long   MASTER_STACK
