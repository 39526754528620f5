! The master's V-blank interrupts: V-blank-IN counts frames and moves the runner sprite,
! V-blank-OUT samples player 1's and the system contacts for the frame.
    .text
    .include "demo.inc"
    .global enable_vblank_interrupts

    .equ    VBLANK_IN_SLOT, 0x06000100  ! VBR 0x06000000 + 4 x vector 0x40
    .equ    SCU_IMS, 0x05fe00a0         ! IST follows at + 4
    .equ    VBLANK_MASK, -4             ! IMS: only V-blank-IN and V-blank-OUT pass
    .equ    IO_PLAYER1, 0x00400001
    .equ    IO_SYSTEM, 0x00400005
    .equ    RUNNER_LEFT, 32

! Installs both handlers, unmasks their sources at the SCU and opens the CPU's mask.
enable_vblank_interrupts:
    mov.l   .Lvblank_slot,r1
    mov.l   .Lvblank_in,r0
    mov.l   r0,@r1
    mov.l   .Lvblank_out,r0
    mov.l   r0,@(4,r1)                  ! vector 0x41
    mov.l   .Lscu_ims,r1
    mov     #VBLANK_MASK,r0
    mov.l   r0,@r1
    mov     #0,r0
    mov.l   r0,@(4,r1)                  ! IST: drop what waited while masked
    ldc     r0,sr                       ! interrupt mask 0
    rts
    nop

vblank_in:
    mov.l   r0,@-r15
    mov.l   r1,@-r15
    mov.l   @(FRAME_COUNT,gbr),r0
    add     #1,r0
    mov.l   r0,@(FRAME_COUNT,gbr)
    extu.b  r0,r0
    add     #RUNNER_LEFT - LOCAL_X,r0
    mov.l   .Lrunner_xa,r1
    mov.w   r0,@r1
    mov.l   @r15+,r1
    mov.l   @r15+,r0
    rte
    nop

vblank_out:
    mov.l   r0,@-r15
    mov.l   r1,@-r15
    mov.l   .Lio_player1,r1
    mov.b   @r1,r0
    extu.b  r0,r0
    mov.l   r0,@(INPUT_P1,gbr)
    mov.b   @(IO_SYSTEM - IO_PLAYER1,r1),r0
    extu.b  r0,r0
    mov.l   r0,@(INPUT_SYSTEM,gbr)
    mov.l   @r15+,r1
    mov.l   @r15+,r0
    rte
    nop
    .align  2
.Lvblank_slot:
    .long   VBLANK_IN_SLOT
.Lvblank_in:
    .long   vblank_in
.Lvblank_out:
    .long   vblank_out
.Lscu_ims:
    .long   SCU_IMS
.Lio_player1:
    .long   IO_PLAYER1
.Lrunner_xa:
    .long   VDP1_VRAM + RUNNER_TABLE + CMDXA
