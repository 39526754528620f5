! The slave's work: the bouncer sprite's screen position for frame n (r4), returned in r0 as
! x << 16 | y. x runs from 32 to 287 and back over 512 frames; y stays 136.
    .text
    .global bouncer_position

    .equ    BOUNCER_LEFT, 32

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
    .word   136
