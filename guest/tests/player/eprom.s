! A game EPROM (1 MiB at 0x06000000) for the player tests: two start points of the master that
! end the run on purpose, one in the master's own store and one in the sound chip's next poll.
! The session copies file bytes 0x4000-0xfbfff to work RAM.
    .text
    .org    0x4000
    .ascii  "PLYR"

! 0x06004108: the master's entry point. A player-window store and a frame-gate store, then a
! store that no device takes ("Native data write service pending at 0x5800000").
    .org    0x4108
master:
    mov.l   player_window,r1 ! 4108  d104
    mov.l   frame_gate,r2   ! 410a  d205
    mov.l   unmapped,r3     ! 410c  d305
    mov     #0x5a,r0        ! 410e  e05a
    mov.l   r0,@r1          ! 4110  2102
    mov.l   r0,@r2          ! 4112  2202
    mov.l   r0,@r3          ! 4114  2302
1:  bra     1b              ! 4116  affe
    nop                     ! 4118  0009
    .align  2
player_window:
    .long   0x060c7000      ! 411c
frame_gate:
    .long   0x060ffc10      ! 4120
unmapped:
    .long   0x05800000      ! 4124

! 0x06005000: keys voice 0 on, then gives it a modulation level, which the sound chip refuses
! at its next render ("SCSP active waveform/modulation pending"); then loops.
    .org    0x5000
chip:
    mov.l   slot0,r1        ! 5000  d104
    mov.w   loop_end,r0     ! 5002  9009
    mov.w   r0,@(6,r1)      ! 5004  8113
    mov.w   key_on,r0       ! 5006  9008
    mov.w   r0,@r1          ! 5008  2101
    mov.w   modulation,r0   ! 500a  9007
    mov.w   r0,@(14,r1)     ! 500c  8117
2:  bra     2b              ! 500e  affe
    nop                     ! 5010  0009
    .align  2
slot0:
    .long   0x05b00000      ! 5014  slot 0 of the sound chip's registers
loop_end:
    .word   0x7fff          ! 5018  LEA
key_on:
    .word   0x1800          ! 501a  KYONEX | KYONB
modulation:
    .word   0x1000          ! 501c  MDL

! 0x06064e7c: the master's initial stack pointer.
    .org    0x64e7c
    .long   0x060fff00

    .org    0xffffc
    .ascii  "ENDP"
