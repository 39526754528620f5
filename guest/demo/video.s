! The master's display set-up: VDP2 shows NBG0 (cells of a small tile set) over the back
! screen, with VDP1's sprites on top; VDP1 changes its framebuffers at every frame and draws
! the command list after each change.
    .text
    .include "demo.inc"
    .global video_start

    .equ    VDP1_REGISTERS, 0x05d00000
    .equ    VDP2_REGISTERS, 0x05f80000
    .equ    MAP, 0x4000                 ! NBG0's page: map number 2
    .equ    MAP_NAMES, 64 * 64
    .equ    END_OF_TABLE, 0xffff

video_start:
    sts.l   pr,@-r15
    mov.l   .Lcopies,r4
    bsr     copy_blocks
    nop
    bsr     fill_map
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

! NBG0's map: tiles 1 and 2 alternate from cell to cell, in both directions.
fill_map:
    mov.l   .Lmap,r1
    mov     #0,r2
    mov.w   .Lmap_names,r3
1:  mov     r2,r0
    shlr2   r0
    shlr2   r0
    shlr2   r0                          ! row = name / 64
    xor     r2,r0                       ! its low bit against the column's
    and     #1,r0
    add     #1,r0
    mov.w   r0,@r1
    add     #2,r1
    add     #1,r2
    cmp/eq  r3,r2
    bf      1b
    rts
    nop
.Lmap_names:
    .word   MAP_NAMES
    .align  2
.Lcopies:
    .long   copies
.Lmap:
    .long   VDP2_VRAM + MAP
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

! VDP2: NBG0 with 16-colour 8 x 8 cells, one-word names, a one-page plane at MAP; sprites
! over NBG0; the back screen colour at BACK_SCREEN; display on last.
vdp2_settings:
    .word   0x0e, 0x0000                ! RAMCTL: 1024 RGB colours
    .word   0x20, 0x0001                ! BGON: NBG0
    .word   0x28, 0x0000                ! CHCTLA: 16 colours, 1 x 1 cells
    .word   0x30, 0x8000                ! PNCN0: one-word names
    .word   0x3a, 0x0000                ! PLSZ: one page
    .word   0x3c, 0x0000                ! MPOFN
    .word   0x40, (MAP / 0x2000) * 0x0101 ! MPABN0: planes A and B
    .word   0x42, (MAP / 0x2000) * 0x0101 ! MPCDN0: planes C and D
    .word   0x70, 0x0000                ! SCXIN0
    .word   0x74, 0x0000                ! SCYIN0
    .word   0x78, 0x0001                ! ZMXIN0: one map pixel a screen pixel
    .word   0x7c, 0x0001                ! ZMYIN0
    .word   0xac, 0x0000                ! BKTAU: one colour for the whole screen
    .word   0xae, BACK_SCREEN / 2       ! BKTAL
    .word   0xe0, 0x0020                ! SPCTL: type 0, RGB sprite pixels
    .word   0xf0, 0x0005                ! PRISA: sprite priority 5
    .word   0xf8, 0x0003                ! PRINA: NBG0 priority 3
    .word   0x00, 0x8000                ! TVMD: display on, 320 x 224
    .word   END_OF_TABLE
