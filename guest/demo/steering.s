! The player's heading: the angle of the direction held on player 1's contacts, from the angle
! routine (of the zero vector when none is held), and the compass sprite turned to it.
    .text
    .include "demo.inc"
    .global steer

    .equ    COMPASS_X, 256              ! the compass's centre on screen
    .equ    COMPASS_Y, 112
    .equ    COMPASS_HALF, 12            ! half the side of its square
    .equ    QUARTER, 64                 ! of the sine's 256 steps a turn

steer:
    sts.l   pr,@-r15
    mov.l   r8,@-r15
    mov.l   @(INPUT_P1,gbr),r0
    not     r0,r0                       ! the I/O chip reads closed contacts as 0
    mov     #0,r4                       ! x: right - left
    mov     #0,r5                       ! y: down - up
    tst     #RIGHT,r0
    bt      1f
    add     #1,r4
1:  tst     #LEFT,r0
    bt      2f
    add     #-1,r4
2:  tst     #DOWN,r0
    bt      3f
    add     #1,r5
3:  tst     #UP,r0
    bt      4f
    add     #-1,r5
4:  mov.l   .Langle,r0
    jsr     @r0
    nop
    mov.l   r0,@(HEADING,gbr)
    shlr8   r0                          ! to the sine's 256ths
    mov     r0,r4
    mov.l   .Lsine,r8
    jsr     @r8
    nop
    bsr     times_half
    nop
    mov     r0,r6                       ! v = 12 sin
    jsr     @r8
    add     #QUARTER,r4
    bsr     times_half
    nop
    mov     r0,r1                       ! p = u + v, q = u - v with u = 12 cos
    add     r6,r1
    mov     r0,r2
    sub     r6,r2
    ! The corners of the turned square about the centre: A (-q, -p), B (p, -q), C (q, p),
    ! D (-p, q); at heading 0 they are its top-left, top-right, bottom-right and bottom-left.
    mov.l   .Lcompass_xa,r3
    mov.w   .Lcentre_x,r4
    mov.w   .Lcentre_y,r5
    mov     r4,r0
    sub     r2,r0
    mov.w   r0,@r3
    mov     r5,r0
    sub     r1,r0
    mov.w   r0,@(2,r3)
    mov     r4,r0
    add     r1,r0
    mov.w   r0,@(4,r3)
    mov     r5,r0
    sub     r2,r0
    mov.w   r0,@(6,r3)
    mov     r4,r0
    add     r2,r0
    mov.w   r0,@(8,r3)
    mov     r5,r0
    add     r1,r0
    mov.w   r0,@(10,r3)
    mov     r4,r0
    sub     r1,r0
    mov.w   r0,@(12,r3)
    mov     r5,r0
    add     r2,r0
    mov.w   r0,@(14,r3)
    mov.l   @r15+,r8
    lds.l   @r15+,pr
    rts
    nop

! r0 = COMPASS_HALF x r0 / 16384, rounded down: a sine value scaled to the compass.
times_half:
    mov     #COMPASS_HALF,r1
    muls.w  r0,r1
    sts     macl,r0
    shll2   r0
    swap.w  r0,r0                       ! the high half: the product / 16384
    rts
    exts.w  r0,r0
.Lcentre_x:
    .word   COMPASS_X - LOCAL_X
.Lcentre_y:
    .word   COMPASS_Y - LOCAL_Y
    .align  2
.Langle:
    .long   angle
.Lsine:
    .long   sine
.Lcompass_xa:
    .long   VDP1_VRAM + COMPASS_TABLE + CMDXA
