! A game EPROM (1 MiB at 0x06000000) for the player's run that fails after start-up: the master
! shows a magenta back screen for one second of guest time (60 V-blank starts), then makes a
! store that no device takes ("Native data write service pending at 0x5800000"), so that the
! player has pictures and sound to save when the run fails. The session copies file bytes
! 0x4000-0xfbfff to work RAM.
    .text
    .org    0x4000
    .ascii  "FAIL"

! 0x06004108: the master's entry point.
    .org    0x4108
entry:
    mov.l   vram,r1         ! 4108  d10c  the back screen's one colour word, at VRAM 0
    mov.w   magenta,r0      ! 410a  9014
    mov.w   r0,@r1          ! 410c  2101
    mov.l   back_table,r3   ! 410e  d30c  BKTAU and BKTAL: the table at VRAM 0, one colour
    mov     #0,r0           ! 4110  e000
    mov.w   r0,@r3          ! 4112  2301
    mov.w   r0,@(2,r3)      ! 4114  8131
    mov.l   vdp2,r1         ! 4116  d10b
    mov.w   display_on,r0   ! 4118  900e  TVMD: display on, 320 x 224
    mov.w   r0,@r1          ! 411a  2101
    mov     #60,r2          ! 411c  e23c  V-blank starts to wait for
outside:
    mov.w   @(4,r1),r0      ! 411e  8512  TVSTAT: until V-blank (bit 3) is clear
    tst     #8,r0           ! 4120  c808
    bf      outside         ! 4122  8bfc
inside:
    mov.w   @(4,r1),r0      ! 4124  8512  until it is set again
    tst     #8,r0           ! 4126  c808
    bt      inside          ! 4128  89fc
    dt      r2              ! 412a  4210
    bf      outside         ! 412c  8bf7
    mov.l   unmapped,r3     ! 412e  d306
    mov.l   r0,@r3          ! 4130  2302  fails here: main PC 0x06004130
1:  bra     1b              ! 4132  affe
    nop                     ! 4134  0009
magenta:
    .word   0x7c1f          ! 4136  blue and red at full, green 0
display_on:
    .word   0x8000          ! 4138
    .align  2
vram:
    .long   0x05e00000      ! 413c
back_table:
    .long   0x05f800ac      ! 4140
vdp2:
    .long   0x05f80000      ! 4144
unmapped:
    .long   0x05800000      ! 4148

! 0x06064e7c: the master's initial stack pointer.
    .org    0x64e7c
    .long   0x060fff00

    .org    0xffffc
    .ascii  "ENDP"
