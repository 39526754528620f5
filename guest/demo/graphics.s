! The demo's picture data, copied to the video chips by video_start.
    .text
    .include "demo.inc"
    .global copies

    .equ    TEXTURES, 0x1000            ! where the textures land in VDP1 VRAM
    .equ    PLAYER_TEXTURE, TEXTURES            ! 16 x 16 RGB
    .equ    SPRITE_TEXTURE, TEXTURES + 0x200    ! 16 x 16, 4-bit look-up indices
    .equ    RUNNER_COLOURS, TEXTURES + 0x280    ! look-up tables of 16 colours
    .equ    BOUNCER_COLOURS, TEXTURES + 0x2a0
    .equ    SIZE_16X16, (16 / 8) << 8 | 16

    .equ    WHITE, 0xffff               ! VDP1 RGB colours, bit 15 set
    .equ    RED, 0x801f
    .equ    GREEN, 0x83e0
    .equ    BLUE, 0xfc00
    .equ    YELLOW, 0x83ff
    .equ    CYAN, 0xffe0
    .equ    MAGENTA, 0xfc1f
    .equ    GREY, 0xa108

! {source, destination, bytes} of each block, ending in a zero source.
    .align  2
copies:
    .long   tiles, VDP2_VRAM, tiles_end - tiles
    .long   back_screen, VDP2_VRAM + BACK_SCREEN, 4
    .long   palette, COLOR_RAM, palette_end - palette
    .long   command_list, VDP1_VRAM, command_list_end - command_list
    .long   textures, VDP1_VRAM + TEXTURES, textures_end - textures
    .long   0

! NBG0 cells, 4 bits a pixel: 0 blank, 1 a frame of colour 1 (the back screen shows inside),
! 2 solid colour 2.
tiles:
    .rept   8
    .long   0
    .endr
    .long   0x11111111
    .rept   6
    .long   0x10000001
    .endr
    .long   0x11111111
    .rept   8
    .long   0x22222222
    .endr
tiles_end:

back_screen:
    .word   0x1084, 0                   ! RGB 4, 4, 4

palette:
    .word   0x0000, 0x4210, 0x2000, 0   ! colour 1: grey 16, colour 2: blue 8
palette_end:

! The command list: clipping, local coordinates, a polygon, a line and three sprites.
command_list:
    .word   0x0009, 0, 0, 0, 0, 0, 0, 0, 0, 0, 319, 223, 0, 0, 0, 0    ! system clip
    .word   0x000a, 0, 0, 0, 0, 0, LOCAL_X, LOCAL_Y, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0x0004, 0, 0, GREY, 0, 0                                    ! polygon
    .word   16 - LOCAL_X, 184 - LOCAL_Y, 303 - LOCAL_X, 184 - LOCAL_Y
    .word   303 - LOCAL_X, 207 - LOCAL_Y, 16 - LOCAL_X, 207 - LOCAL_Y, 0, 0
    .word   0x0006, 0, 0, GREEN, 0, 0                                   ! line
    .word   16 - LOCAL_X, 180 - LOCAL_Y, 303 - LOCAL_X, 180 - LOCAL_Y, 0, 0, 0, 0, 0, 0
    .word   0x0000, 0, 0x0028, 0, PLAYER_TEXTURE / 8, SIZE_16X16        ! player, RGB
    .word   152 - LOCAL_X, 96 - LOCAL_Y, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0x0000, 0, 0x0008, RUNNER_COLOURS / 8, SPRITE_TEXTURE / 8, SIZE_16X16
    .word   32 - LOCAL_X, 24 - LOCAL_Y, 0, 0, 0, 0, 0, 0, 0, 0            ! runner
    .word   0x0000, 0, 0x0008, BOUNCER_COLOURS / 8, SPRITE_TEXTURE / 8, SIZE_16X16
    .word   32 - LOCAL_X, 136 - LOCAL_Y, 0, 0, 0, 0, 0, 0, 0, 0           ! bouncer
    .word   0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0         ! end
command_list_end:

textures:
! The player: white border, red inside.
    .rept   16
    .word   WHITE
    .endr
    .rept   14
    .word   WHITE
    .rept   14
    .word   RED
    .endr
    .word   WHITE
    .endr
    .rept   16
    .word   WHITE
    .endr
! The runner and the bouncer: look-up index 1 on the border, 2 inside.
    .long   0x11111111, 0x11111111
    .rept   14
    .long   0x12222222, 0x22222221
    .endr
    .long   0x11111111, 0x11111111
    .word   0, YELLOW, BLUE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0, CYAN, MAGENTA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
textures_end:
