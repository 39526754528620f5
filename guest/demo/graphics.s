! The demo's picture data, copied to the video chips by video_start.
    .text
    .include "demo.inc"
    .global copies

    .equ    RBG0_CHARACTERS, 0x400      ! VDP2 VRAM: RBG0's two 2 x 2-cell characters
    .equ    TEXTURES, 0x1000            ! where the textures land in VDP1 VRAM
    .equ    PLAYER_TEXTURE, TEXTURES            ! 16 x 16 RGB
    .equ    SPRITE_TEXTURE, TEXTURES + 0x200    ! 16 x 16, 4-bit look-up indices: a framed square
    .equ    RUNNER_COLOURS, TEXTURES + 0x280    ! look-up tables of 16 colours
    .equ    BOUNCER_COLOURS, TEXTURES + 0x2a0
    .equ    PULSER_COLOURS, TEXTURES + 0x2c0
    .equ    COMPASS_COLOURS, TEXTURES + 0x2e0
    .equ    COMPASS_TEXTURE, TEXTURES + 0x300   ! 16 x 16, 4-bit: an arrow pointing right
    .equ    GOURAUD_TABLE, TEXTURES + 0x380     ! the polygon's corner colours
    .equ    SIZE_16X16, (16 / 8) << 8 | 16

    .equ    WHITE, 0xffff               ! VDP1 RGB colours, bit 15 set
    .equ    RED, 0x801f
    .equ    GREEN, 0x83e0
    .equ    BLUE, 0xfc00
    .equ    YELLOW, 0x83ff
    .equ    CYAN, 0xffe0
    .equ    MAGENTA, 0xfc1f
    .equ    GREY, 0xa108
    .equ    ORANGE, 0x821f
    .equ    TEAL, 0xd280

    .equ    USER_CLIPPING, 0x0400       ! CMDPMOD: draw inside the user clip only
    .equ    MESH, 0x0100                ! every other pixel
    .equ    LOOK_UP, 0x0008             ! 4-bit look-up table colours
    .equ    RGB, 0x0028
    .equ    GOURAUD, 0x0004
    .equ    HALF_TRANSPARENT, 0x0003
    .equ    SCALED, 0x0001              ! CMDCTRL command codes
    .equ    DISTORTED, 0x0002
    .equ    FROM_TOP_LEFT, 0x0500       ! scaled sprite zoom points: A is the top-left corner
    .equ    FROM_CENTRE, 0x0a00         ! A is the centre

! {source, destination, bytes} of each block, ending in a zero source.
    .align  2
copies:
    .long   tiles, VDP2_VRAM, tiles_end - tiles
    .long   rbg0_characters, VDP2_VRAM + RBG0_CHARACTERS, rbg0_characters_end - rbg0_characters
    .long   back_screen, VDP2_VRAM + BACK_SCREEN, 4
    .long   palette, COLOR_RAM, palette_end - palette
    .long   rotation_table, VDP2_VRAM + ROTATION_TABLE, rotation_table_end - rotation_table
    .long   command_list, VDP1_VRAM, command_list_end - command_list
    .long   textures, VDP1_VRAM + TEXTURES, textures_end - textures
    .long   0

! 1-cell characters, 4 bits a pixel: 0 blank; NBG0's 1, a frame of colour 1 (what lies below
! shows inside), and 2, solid colour 2; NBG1's 3 and 4, solid colours 3 and 4.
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
    .rept   8
    .long   0x33333333
    .endr
    .rept   8
    .long   0x44444444
    .endr
tiles_end:

! RBG0's floor: two 2 x 2-cell characters of solid colours 5 and 6.
rbg0_characters:
    .rept   32
    .long   0x55555555
    .endr
    .rept   32
    .long   0x66666666
    .endr
rbg0_characters_end:

back_screen:
    .word   0x5146, 0                   ! the sky: RGB 6, 10, 20

palette:
    .word   0x0000, 0x4210, 0x2000      ! NBG0: grey 16, blue 8
    .word   0x5308, 0x2984              ! NBG1: RGB 8, 24, 20 and 4, 12, 10
    .word   0x2256, 0x112c, 0           ! the floor: RGB 22, 18, 8 and 12, 9, 4
palette_end:

! RBG0's parameter set A, 16.16: each line looks from the screen's centre column at a focal
! length of 128 across the floor, scaled by its coefficient, from the camera at (1024, 1024)
! of the map; move_picture's A, B, D, E turn it.
rotation_table:
    .long   -160 << 16                  ! Xst: the left edge, from the centre column
    .long   128 << 16                   ! Yst: the focal length
    .long   0                           ! Zst
    .long   0, 0                        ! delta Xst, delta Yst: every line starts alike
    .long   1 << 16, 0                  ! delta X, delta Y: a screen pixel to the right
    .long   1 << 16, 0, 0               ! A, B, C
    .long   0, 1 << 16, 0               ! D, E, F
    .word   0, 0, 0, 0                  ! Px, Py, Pz
    .word   0, 0, 0, 0                  ! Cx, Cy, Cz
    .long   1024 << 16, 1024 << 16      ! Mx, My: the camera
    .long   1 << 16, 1 << 16            ! kx, ky, replaced by the coefficients
    .long   0                           ! KAst
    .long   1 << 16                     ! delta KAst: the next coefficient each line
    .long   0                           ! delta KAx
rotation_table_end:

! The command list: clipping, local coordinates, a Gouraud-shaded polygon, a line, the player,
! the user clip, the runner clipped to it, the bouncer, the pulser and the compass.
command_list:
    .word   0x0009, 0, 0, 0, 0, 0, 0, 0, 0, 0, 319, 223, 0, 0, 0, 0    ! system clip
    .word   0x000a, 0, 0, 0, 0, 0, LOCAL_X, LOCAL_Y, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0x0004, 0, GOURAUD, GREY, 0, 0                              ! polygon
    .word   16 - LOCAL_X, 184 - LOCAL_Y, 303 - LOCAL_X, 184 - LOCAL_Y
    .word   303 - LOCAL_X, 207 - LOCAL_Y, 16 - LOCAL_X, 207 - LOCAL_Y, GOURAUD_TABLE / 8, 0
    .word   0x0006, 0, 0, GREEN, 0, 0                                   ! line
    .word   16 - LOCAL_X, 180 - LOCAL_Y, 303 - LOCAL_X, 180 - LOCAL_Y, 0, 0, 0, 0, 0, 0
    .word   0x0000, 0, RGB, 0, PLAYER_TEXTURE / 8, SIZE_16X16           ! player
    .word   152 - LOCAL_X, 96 - LOCAL_Y, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0x0008, 0, 0, 0, 0, 0, 64, 0, 0, 0, 255, 223, 0, 0, 0, 0    ! user clip
    .word   0x0000, 0, USER_CLIPPING + LOOK_UP, RUNNER_COLOURS / 8, SPRITE_TEXTURE / 8
    .word   SIZE_16X16, 32 - LOCAL_X, 24 - LOCAL_Y, 0, 0, 0, 0, 0, 0, 0, 0 ! runner
    .word   FROM_TOP_LEFT + SCALED, 0, MESH + LOOK_UP + HALF_TRANSPARENT
    .word   BOUNCER_COLOURS / 8, SPRITE_TEXTURE / 8, SIZE_16X16         ! bouncer
    .word   32 - LOCAL_X, 176 - LOCAL_Y, 15, 15, 0, 0, 0, 0, 0, 0
    .word   FROM_CENTRE + SCALED, 0, LOOK_UP, PULSER_COLOURS / 8, SPRITE_TEXTURE / 8
    .word   SIZE_16X16, 64 - LOCAL_X, 112 - LOCAL_Y, 16, 16, 0, 0, 0, 0, 0, 0 ! pulser
    .word   DISTORTED, 0, LOOK_UP, COMPASS_COLOURS / 8, COMPASS_TEXTURE / 8, SIZE_16X16
    .word   244 - LOCAL_X, 100 - LOCAL_Y, 268 - LOCAL_X, 100 - LOCAL_Y ! compass
    .word   268 - LOCAL_X, 124 - LOCAL_Y, 244 - LOCAL_X, 124 - LOCAL_Y, 0, 0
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
! The runner, the bouncer and the pulser: look-up index 1 on the border, 2 inside.
    .long   0x11111111, 0x11111111
    .rept   14
    .long   0x12222222, 0x22222221
    .endr
    .long   0x11111111, 0x11111111
    .word   0, YELLOW, BLUE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0, CYAN, MAGENTA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0, WHITE, ORANGE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    .word   0, TEAL, WHITE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
! The compass: a white arrow (index 2) pointing right on teal (index 1).
    .rept   3
    .long   0x11111111, 0x11111111
    .endr
    .long   0x11111111, 0x11211111
    .long   0x11111111, 0x11221111
    .long   0x11111111, 0x11222111
    .long   0x11111111, 0x11222211
    .long   0x11222222, 0x22222221
    .long   0x11222222, 0x22222221
    .long   0x11111111, 0x11222211
    .long   0x11111111, 0x11222111
    .long   0x11111111, 0x11221111
    .long   0x11111111, 0x11211111
    .rept   3
    .long   0x11111111, 0x11111111
    .endr
! The polygon's Gouraud offsets by corner (A, B, C, D; 16 means none): the left edge red +15,
! the right edge blue +15.
    .word   0x421f, 0x7e10, 0x7e10, 0x421f
textures_end:
