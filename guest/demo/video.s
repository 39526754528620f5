! The master's display set-up: VDP2 shows a rotating floor (RBG0) under a sky, a zoomed and
! waving NBG1 in a window and a scrolling NBG0 band, with VDP1's sprites on top; VDP1 changes
! its framebuffers at every frame and draws the command list after each change.
    .text
    .include "demo.inc"
    .global video_start

    .equ    VDP1_REGISTERS, 0x05d00000
    .equ    END_OF_TABLE, 0xffff
    .equ    NBG0_BAND_ROWS, 3           ! cell rows of NBG0's band at the top
    .equ    PAGE_CELLS, 64              ! a page of 1-cell names is 64 x 64
    .equ    RBG0_PAGE_CELLS, 32         ! and of 2 x 2-cell names 32 x 32
    .equ    NBG0_TILES, 0x00020001      ! checker names: tile 1 on even cells, tile 2 on odd
    .equ    NBG1_TILES, 0x00040003
    .equ    RBG0_TILES, 0x00090008      ! 2 x 2-cell characters at VRAM 0x400 and 0x480
    .equ    WAVE_ENTRIES, 256           ! 224 lines and a period to move through
    .equ    WAVE_PERIOD, 32
    .equ    SCREEN_LINES, 224
    .equ    HORIZON, 40                 ! the floor starts below this line
    .equ    EYE_HEIGHT, 32              ! the floor's scale at the first line below the horizon
    .equ    TRANSPARENT_LINE, 0x80000000
    .equ    DVSR, 0xffffff00            ! the on-chip divider; a DVDNT write divides

video_start:
    sts.l   pr,@-r15
    mov.l   .Lcopies,r4
    bsr     copy_blocks
    nop
    mov.l   .Lnbg0_map,r4
    mov     #NBG0_BAND_ROWS,r5
    mov     #PAGE_CELLS,r6
    mov.l   .Lnbg0_tiles,r7
    bsr     fill_checker
    nop
    mov.l   .Lnbg1_map,r4
    mov     #PAGE_CELLS,r5
    mov     #PAGE_CELLS,r6
    mov.l   .Lnbg1_tiles,r7
    bsr     fill_checker
    nop
    mov.l   .Lrbg0_map,r4
    mov     #RBG0_PAGE_CELLS,r5
    mov     #RBG0_PAGE_CELLS,r6
    mov.l   .Lrbg0_tiles,r7
    bsr     fill_checker
    nop
    bsr     fill_wave
    nop
    bsr     fill_coefficients
    nop
    mov.l   .Lvdp1_registers,r4
    mov.l   .Lvdp1_settings,r5
    bsr     write_registers
    nop
    mov.l   .Lvdp2_registers,r4
    mov.l   .Lvdp2_settings,r5
    bsr     write_registers
    nop
    lds.l   @r15+,pr
    rts
    nop

! Copies blocks of longs; r4 points at {source, destination, bytes} ending in a zero source.
copy_blocks:
    mov.l   @r4+,r1
    tst     r1,r1
    bt      2f
    mov.l   @r4+,r2
    mov.l   @r4+,r3
1:  mov.l   @r1+,r0
    mov.l   r0,@r2
    add     #4,r2
    add     #-4,r3
    cmp/pl  r3
    bt      1b
    bra     copy_blocks
    nop
2:  rts
    nop

! Writes 16-bit registers at r4 from the {offset, value} pairs at r5, up to END_OF_TABLE.
write_registers:
    mov.w   @r5+,r0
    mov.w   @r5+,r1
    cmp/eq  #-1,r0
    bt      1f
    bra     write_registers
    mov.w   r1,@(r0,r4)
1:  rts
    nop

! A map of r5 rows of r6 one-word names at r4, a checker of the two names in r7: the low half
! where column + row is even, the high half where it is odd.
fill_checker:
    mov     #0,r1                       ! row
1:  mov     #0,r2                       ! column
2:  mov     r1,r0
    add     r2,r0
    tst     #1,r0
    mov     r7,r3
    bt      3f
    shlr16  r3
3:  mov.w   r3,@r4
    add     #2,r4
    add     #1,r2
    cmp/eq  r6,r2
    bf      2b
    add     #1,r1
    cmp/eq  r5,r1
    bf      1b
    rts
    nop

! NBG1's line-scroll table: line X offsets that rise from 0 to 16 and fall back over 32 lines.
! move_picture starts the table a line further on each frame, so the wave climbs.
fill_wave:
    mov.l   .Lwave,r1
    mov.w   .Lwave_entries,r2
    mov     #0,r3                       ! entry
1:  mov     r3,r0
    and     #WAVE_PERIOD - 1,r0
    mov     #WAVE_PERIOD / 2,r4
    cmp/ge  r4,r0
    bf      2f
    neg     r0,r0                       ! the falling half: 32 - t
    add     #WAVE_PERIOD,r0
2:  shll16  r0                          ! the entry's first word is the offset
    mov.l   r0,@r1
    add     #4,r1
    add     #1,r3
    cmp/eq  r2,r3
    bf      1b
    rts
    nop

! RBG0's coefficients, a long a line: transparent down to the horizon, then the floor's scale
! EYE_HEIGHT / (line - HORIZON) in 16.16, worked out by the on-chip divider, so that each line
! shows the floor as far away as it would be seen from above it.
fill_coefficients:
    mov.l   .Lcoefficients,r1
    mov.l   .Ldivider,r2
    mov.l   .Leye_height,r5
    mov     #0,r3                       ! line
1:  mov     r3,r0
    add     #-HORIZON,r0
    cmp/pl  r0
    bt      2f
    mov.l   .Ltransparent,r0
    bra     3f
    nop
2:  mov.l   r0,@r2                      ! DVSR: line - horizon
    mov.l   r5,@(4,r2)                  ! DVDNT: divide
    mov.l   @(4,r2),r0
3:  mov.l   r0,@r1
    add     #4,r1
    add     #1,r3
    mov.w   .Lscreen_lines,r0
    cmp/eq  r0,r3
    bf      1b
    rts
    nop
.Lwave_entries:
    .word   WAVE_ENTRIES
.Lscreen_lines:
    .word   SCREEN_LINES
    .align  2
.Lcopies:
    .long   copies
.Lnbg0_map:
    .long   VDP2_VRAM + NBG0_MAP
.Lnbg1_map:
    .long   VDP2_VRAM + NBG1_MAP
.Lrbg0_map:
    .long   VDP2_VRAM + RBG0_MAP
.Lnbg0_tiles:
    .long   NBG0_TILES
.Lnbg1_tiles:
    .long   NBG1_TILES
.Lrbg0_tiles:
    .long   RBG0_TILES
.Lwave:
    .long   VDP2_VRAM + LINE_SCROLL
.Lcoefficients:
    .long   VDP2_VRAM + COEFFICIENTS
.Ldivider:
    .long   DVSR
.Leye_height:
    .long   EYE_HEIGHT << 16
.Ltransparent:
    .long   TRANSPARENT_LINE
.Lvdp1_registers:
    .long   VDP1_REGISTERS
.Lvdp1_settings:
    .long   vdp1_settings
.Lvdp2_registers:
    .long   VDP2_REGISTERS
.Lvdp2_settings:
    .long   vdp2_settings

! VDP1: 16-bit framebuffer, change and erase at every frame, draw after every change; the
! erase covers the 320 x 224 screen.
vdp1_settings:
    .word   0x00, 0x0000                ! TVMR
    .word   0x02, 0x0000                ! FBCR: automatic change
    .word   0x06, 0x0000                ! EWDR: erase to transparent
    .word   0x08, 0x0000                ! EWLR: from (0, 0)
    .word   0x0a, (320 / 8) << 9 | 223  ! EWRR: to (319, 223)
    .word   0x04, 0x0002                ! PTMR: draw at each change
    .word   END_OF_TABLE

! VDP2, from the bottom up: the back screen (the sky); RBG0, a checker of 2 x 2-cell characters
! on 16 planes of one page, turned by parameter set A with a coefficient a line; NBG1, a checker
! of cells at half size with a line-scroll table, shown only inside window 0; NBG0, a band of
! cells along the top; the sprites. move_picture sets the scrolls, the wave, NBG1's priority
! and the colour offsets each frame. Every layer starts black (offset A -256); display on last.
vdp2_settings:
    .word   0x0e, 0x0000                ! RAMCTL: 1024 RGB colours, coefficients in VRAM
    .word   0x20, 0x0013                ! BGON: NBG0, NBG1, RBG0
    .word   0x28, 0x0000                ! CHCTLA: NBG0 and NBG1 16 colours, 1 x 1 cells
    .word   0x2a, 0x0100                ! CHCTLB: RBG0 16 colours, 2 x 2 cells
    .word   0x30, 0x8000                ! PNCN0: one-word names
    .word   0x32, 0x8000                ! PNCN1
    .word   0x38, 0x8000                ! PNCR
    .word   0x3a, 0x0000                ! PLSZ: one page a plane; RBG0's map repeats
    .word   0x3c, 0x0000                ! MPOFN
    .word   0x3e, 0x0000                ! MPOFR
    .word   0x40, (NBG0_MAP / 0x2000) * 0x0101 ! MPABN0, MPCDN0: NBG0's four planes
    .word   0x42, (NBG0_MAP / 0x2000) * 0x0101
    .word   0x44, (NBG1_MAP / 0x2000) * 0x0101 ! MPABN1, MPCDN1
    .word   0x46, (NBG1_MAP / 0x2000) * 0x0101
    .word   0x50, (RBG0_MAP / 0x800) * 0x0101 ! MPABRA to MPOPRA: RBG0's sixteen planes
    .word   0x52, (RBG0_MAP / 0x800) * 0x0101
    .word   0x54, (RBG0_MAP / 0x800) * 0x0101
    .word   0x56, (RBG0_MAP / 0x800) * 0x0101
    .word   0x58, (RBG0_MAP / 0x800) * 0x0101
    .word   0x5a, (RBG0_MAP / 0x800) * 0x0101
    .word   0x5c, (RBG0_MAP / 0x800) * 0x0101
    .word   0x5e, (RBG0_MAP / 0x800) * 0x0101
    .word   0x70, 0x0000                ! SCXIN0
    .word   0x74, 0x0000                ! SCYIN0
    .word   0x78, 0x0001                ! ZMXIN0: one map pixel a screen pixel
    .word   0x7c, 0x0001                ! ZMYIN0
    .word   0x80, 0x0000                ! SCXIN1
    .word   0x84, 0x0000                ! SCYIN1
    .word   0x88, 0x0000                ! ZMXIN1, ZMXDN1: half a map pixel a screen pixel
    .word   0x8a, 0x8000
    .word   0x8c, 0x0000                ! ZMYIN1, ZMYDN1
    .word   0x8e, 0x8000
    .word   0x9a, 0x0200                ! SCRCTL: NBG1 line scroll X, a table entry a line
    .word   0xa4, 0x0000                ! LSTA1U, LSTA1L
    .word   0xa6, LINE_SCROLL / 2
    .word   0xac, 0x0000                ! BKTAU: one colour for the whole screen
    .word   0xae, BACK_SCREEN / 2       ! BKTAL
    .word   0xb0, 0x0000                ! RPMD: parameter set A
    .word   0xb2, 0x0000                ! RPRCTL: every line from the table's starts
    .word   0xb4, 0x0001                ! KTCTL: coefficients on, two words, kx and ky
    .word   0xb6, COEFFICIENTS / 0x40000 ! KTAOF
    .word   0xbc, 0x0000                ! RPTAU, RPTAL
    .word   0xbe, ROTATION_TABLE / 2
    .word   0xc0, 2 * 40                ! WPSX0, WPSY0, WPEX0, WPEY0: window 0 from (40, 48)
    .word   0xc2, 48
    .word   0xc4, 2 * 279               ! to (279, 167)
    .word   0xc6, 167
    .word   0xd0, 0x0300                ! WCTLA: NBG1 shows inside window 0 only
    .word   0xe0, 0x0020                ! SPCTL: type 0, RGB sprite pixels
    .word   0xf0, 0x0006                ! PRISA: sprite priority 6
    .word   0xf8, 0x0205                ! PRINA: NBG0 5, NBG1 2
    .word   0xfc, 0x0003                ! PRIR: RBG0 3
    .word   0x110, 0x007f               ! CLOFEN: colour offsets on every layer and the back
    .word   0x112, 0x0000               ! CLOFSL: offset A
    .word   0x114, 0x0100               ! COAR, COAG, COAB: -256
    .word   0x116, 0x0100
    .word   0x118, 0x0100
    .word   0x11a, 0x0040               ! COBR, COBG, COBB: the start button's warm tint
    .word   0x11c, 0x0020
    .word   0x11e, 0x01c0
    .word   0x00, 0x8000                ! TVMD: display on, 320 x 224
    .word   END_OF_TABLE
