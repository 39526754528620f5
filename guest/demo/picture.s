! The master's pass over the picture each frame: it puts what the slave worked out in place and
! moves everything else that follows the frame number.
    .text
    .include "demo.inc"
    .global place_slave_work, move_picture

    .equ    SCXIN0, 0x70
    .equ    SCYIN1, 0x84
    .equ    LSTA1L, 0xa6
    .equ    CLOFSL, 0x112
    .equ    COAR, 0x114                 ! COAG and COAB follow
    .equ    PRINA, 0xf8
    .equ    NBG1_BELOW, 0x0205          ! PRINA: NBG0 5, NBG1 2 (RBG0 has 3)
    .equ    NBG1_ABOVE, 0x0405          ! NBG1 4
    .equ    SWAP_FRAMES, 32             ! NBG1 changes sides every 32 frames
    .equ    WAVE_PERIOD, 32             ! lines of NBG1's line-scroll wave
    .equ    FADE_FRAMES, 32
    .equ    BLACK, 0x100                ! colour offset -256, in 9 bits
    .equ    ALL_LAYERS, 0x7f            ! CLOFSL: offset B for every layer, back and sprites

! The bouncer goes where the slave placed it; the floor's matrix goes into RBG0's parameters.
place_slave_work:
    mov.l   @(SLAVE_RESULT,gbr),r0
    mov.l   .Lbouncer_xa,r1
    mov     r0,r2
    shlr16  r2
    add     #-LOCAL_X,r2
    mov.w   r2,@r1
    extu.w  r0,r0
    add     #-LOCAL_Y,r0
    mov.w   r0,@(CMDYA-CMDXA,r1)
    mov.l   .Lrotation,r1
    mov.l   @(SLAVE_ROTATION + 0,gbr),r0
    mov.l   r0,@(ROTATION_A,r1)
    mov.l   @(SLAVE_ROTATION + 4,gbr),r0
    mov.l   r0,@(ROTATION_B,r1)
    mov.l   @(SLAVE_ROTATION + 8,gbr),r0
    mov.l   r0,@(ROTATION_D,r1)
    mov.l   @(SLAVE_ROTATION + 12,gbr),r0
    rts
    mov.l   r0,@(ROTATION_E,r1)

! Frame n (r4): NBG0 scrolls left and NBG1 down, NBG1's wave climbs a line, NBG1 goes above and
! below the floor, the picture fades in from black, the start button tints it while held and
! the pulser grows from 16 to 46 pixels and starts again.
move_picture:
    mov.l   .Lvdp2_registers,r1
    mov     #SCXIN0,r0
    mov.w   r4,@(r0,r1)
    mov.w   .Lscyin1,r0
    mov.w   r4,@(r0,r1)
    mov     r4,r2                       ! the wave starts n mod 32 entries into its table
    mov     #WAVE_PERIOD - 1,r0
    and     r0,r2
    add     r2,r2                       ! two words an entry
    mov.w   .Lline_scroll,r0
    add     r0,r2
    mov.w   .Llsta1l,r0
    mov.w   r2,@(r0,r1)
    mov     r4,r0
    tst     #SWAP_FRAMES,r0
    mov.w   .Lnbg1_below,r2
    bt      1f
    mov.w   .Lnbg1_above,r2
1:  mov.w   .Lprina,r0
    mov.w   r2,@(r0,r1)
    mov     #FADE_FRAMES,r0
    cmp/hs  r0,r4
    mov     #0,r2
    bt      2f
    mov     r4,r2                       ! offset -256 + 8n on every channel
    shll2   r2
    add     r2,r2
    mov.w   .Lblack,r0
    add     r0,r2
2:  mov.w   .Lcoar,r0
    mov.w   r2,@(r0,r1)
    add     #2,r0
    mov.w   r2,@(r0,r1)
    add     #2,r0
    mov.w   r2,@(r0,r1)
    mov.l   @(INPUT_SYSTEM,gbr),r0
    tst     #START,r0                   ! read as 0 while held
    mov     #0,r2
    bf      3f
    mov     #ALL_LAYERS,r2
3:  mov.w   .Lclofsl,r0
    mov.w   r2,@(r0,r1)
    mov     r4,r0
    and     #15,r0
    add     r0,r0
    add     #16,r0
    mov.l   .Lpulser_xb,r1
    mov.w   r0,@r1
    rts
    mov.w   r0,@(CMDYB-CMDXB,r1)
.Lscyin1:
    .word   SCYIN1
.Lline_scroll:
    .word   LINE_SCROLL / 2
.Llsta1l:
    .word   LSTA1L
.Lnbg1_below:
    .word   NBG1_BELOW
.Lnbg1_above:
    .word   NBG1_ABOVE
.Lprina:
    .word   PRINA
.Lblack:
    .word   BLACK
.Lcoar:
    .word   COAR
.Lclofsl:
    .word   CLOFSL
    .align  2
.Lbouncer_xa:
    .long   VDP1_VRAM + BOUNCER_TABLE + CMDXA
.Lrotation:
    .long   VDP2_VRAM + ROTATION_TABLE
.Lvdp2_registers:
    .long   VDP2_REGISTERS
.Lpulser_xb:
    .long   VDP1_VRAM + PULSER_TABLE + CMDXB
