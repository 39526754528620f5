! The slave's work for frame n (r4), which it hands back to the master: where the bouncer sprite
! goes and how far the floor has turned. Both keep r4.
    .text
    .include "demo.inc"
    .global bouncer_position, floor_rotation

    .equ    BOUNCER_LEFT, 32
    .equ    QUARTER, 64                 ! of the sine's 256 steps a turn

! The bouncer's screen position in r0 as x << 16 | y: x runs from 32 to 287 and back over 512
! frames; y stays 176, over the polygon's upper rows.
bouncer_position:
    mov.w   .Lperiod_mask,r1
    mov     r4,r0
    and     r1,r0                       ! t = n mod 512
    mov.w   .Lhalf,r1
    cmp/ge  r1,r0
    bf      1f
    mov.w   .Lfold,r1
    sub     r0,r1                       ! on the way back: 511 - t
    mov     r1,r0
1:  add     #BOUNCER_LEFT,r0
    shll16  r0
    mov.w   .Ltop,r1
    rts
    or      r1,r0
.Lperiod_mask:
    .word   0x1ff
.Lhalf:
    .word   256
.Lfold:
    .word   511
.Ltop:
    .word   176

! The floor turns one 256th of a turn a frame: A = E = cos n, B = -sin n, D = sin n in 16.16,
! into SLAVE_ROTATION for the master to put in RBG0's parameter table.
floor_rotation:
    sts.l   pr,@-r15
    mov.l   r8,@-r15
    mov.l   .Lsine,r8
    jsr     @r8
    nop
    shll2   r0                          ! 16384 is 1.0: to 16.16
    mov.l   r0,@(SLAVE_ROTATION + 8,gbr)
    neg     r0,r0
    mov.l   r0,@(SLAVE_ROTATION + 4,gbr)
    jsr     @r8
    add     #QUARTER,r4                 ! cos n = sin (n + a quarter turn)
    add     #-QUARTER,r4
    shll2   r0
    mov.l   r0,@(SLAVE_ROTATION + 0,gbr)
    mov.l   r0,@(SLAVE_ROTATION + 12,gbr)
    mov.l   @r15+,r8
    lds.l   @r15+,pr
    rts
    nop
    .align  2
.Lsine:
    .long   sine
