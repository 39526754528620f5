! The master SH-2: sets the board up once, then runs one pass of its main loop a frame: move
! the player sprite by the inputs and turn the compass to where they point, have the slave
! place the bouncer and turn the floor, put both in place and move the rest of the picture.
    .text
    .include "demo.inc"
    .global master_start

    .equ    PLAYER_START_X, 152
    .equ    PLAYER_START_Y, 96

    .equ    SMPC_COMREG, 0x0010001f
    .equ    SMPC_SF, 0x00100063
    .equ    SMPC_SLAVE_ON, 0x02

master_start:
    mov.l   .Lvideo_start,r0
    jsr     @r0
    nop
    mov.l   .Lsound_start,r0
    jsr     @r0
    nop
    bsr     start_slave
    nop
    mov     #-1,r0
    extu.b  r0,r0
    mov.l   r0,@(INPUT_P1,gbr)          ! nothing held until the first V-blank-OUT
    mov.l   r0,@(INPUT_SYSTEM,gbr)
    mov.w   .Lplayer_start_x,r0
    mov.l   r0,@(PLAYER_X,gbr)
    mov     #PLAYER_START_Y,r0
    mov.l   r0,@(PLAYER_Y,gbr)
    mov.l   .Lenable_vblank,r0
    jsr     @r0
    mov     #0,r8                       ! the frame the loop has handled
main_loop:
    mov.l   @(FRAME_COUNT,gbr),r0
    cmp/eq  r8,r0
    bt      main_loop
    mov     r0,r8
    bsr     move_player
    nop
    mov.l   .Lsteer,r0
    jsr     @r0
    nop
    mov.l   .Lhand_off,r0
    jsr     @r0
    mov     r8,r4
    mov.l   .Lplace_slave_work,r0
    jsr     @r0
    nop
    mov.l   .Lmove_picture,r0
    jsr     @r0
    mov     r8,r4
    mov     r8,r0
    bra     main_loop
    mov.l   r0,@(PASS_DONE,gbr)
    .align  2
.Lvideo_start:
    .long   video_start
.Lsound_start:
    .long   sound_start
.Lenable_vblank:
    .long   enable_vblank_interrupts
.Lhand_off:
    .long   hand_off_to_slave
.Lsteer:
    .long   steer
.Lplace_slave_work:
    .long   place_slave_work
.Lmove_picture:
    .long   move_picture
.Lplayer_start_x:
    .word   PLAYER_START_X

! Starts the slave through the system manager and waits until it runs the demo.
start_slave:
    mov.l   .Lslave_vector,r1
    mov.l   .Lslave_entry,r0
    mov.l   r0,@r1
    mov.l   .Lsmpc_sf,r1
    mov.l   .Lsmpc_comreg,r2
1:  mov.b   @r1,r0
    tst     #1,r0
    bf      1b
    mov     #1,r0
    mov.b   r0,@r1
    mov     #SMPC_SLAVE_ON,r0
    mov.b   r0,@r2
2:  mov.b   @r1,r0
    tst     #1,r0
    bf      2b
3:  mov.l   @(SLAVE_READY,gbr),r0
    tst     r0,r0
    bt      3b
    rts
    nop
    .align  2
.Lslave_vector:
    .long   SLAVE_ENTRY_VECTOR
.Lslave_entry:
    .long   slave_entry
.Lsmpc_sf:
    .long   SMPC_SF
.Lsmpc_comreg:
    .long   SMPC_COMREG

! One pixel a frame in each direction held on player 1's contacts, inside the screen.
move_player:
    mov.l   @(INPUT_P1,gbr),r0
    not     r0,r3                       ! the I/O chip reads closed contacts as 0
    mov.l   @(PLAYER_X,gbr),r0
    mov     r0,r4
    mov.l   @(PLAYER_Y,gbr),r0
    mov     r0,r5
    mov     r3,r0
    tst     #LEFT,r0
    bt      1f
    cmp/pl  r4
    bf      1f
    add     #-1,r4
1:  mov     r3,r0
    tst     #RIGHT,r0
    bt      2f
    mov.w   .Lplayer_max_x,r1
    cmp/ge  r1,r4
    bt      2f
    add     #1,r4
2:  mov     r3,r0
    tst     #UP,r0
    bt      3f
    cmp/pl  r5
    bf      3f
    add     #-1,r5
3:  mov     r3,r0
    tst     #DOWN,r0
    bt      4f
    mov.w   .Lplayer_max_y,r1
    cmp/ge  r1,r5
    bt      4f
    add     #1,r5
4:  mov     r4,r0
    mov.l   r0,@(PLAYER_X,gbr)
    mov     r5,r0
    mov.l   r0,@(PLAYER_Y,gbr)
    mov.l   .Lplayer_xa,r1
    add     #-LOCAL_X,r4
    mov.w   r4,@r1
    add     #-LOCAL_Y,r0
    rts
    mov.w   r0,@(CMDYA-CMDXA,r1)
.Lplayer_max_x:
    .word   320 - 16
.Lplayer_max_y:
    .word   224 - 16

    .align  2
.Lplayer_xa:
    .long   VDP1_VRAM + PLAYER_TABLE + CMDXA
