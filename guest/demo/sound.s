! The master's side of the sound: it holds the 68000, moves the driver image into sound RAM
! by SCU DMA and releases the 68000 through the system manager's port 2.
    .text
    .global sound_start

    .equ    SMPC_PDR2, 0x00100077
    .equ    SOUND_HOLD, 0x10            ! PDR2 bit 4: the 68000's reset line
    .equ    SOUND_RAM, 0x05a00000
    .equ    SCU, 0x05fe0000             ! DMA level 0 registers
    .equ    D0R, 0x00
    .equ    D0W, 0x04
    .equ    D0C, 0x08
    .equ    D0AD, 0x0c
    .equ    D0EN, 0x10
    .equ    D0MD, 0x14
    .equ    DMA_ADD, 0x101              ! source on by 4 per two units, destination by 2
    .equ    DMA_START, 0x101            ! EN and GO
    .equ    DMA_IMMEDIATE, 7            ! start factor: the D0EN write

sound_start:
    mov.l   .Lpdr2,r1
    mov     #SOUND_HOLD,r0
    mov.b   r0,@r1
    mov.l   .Lscu,r2
    mov.l   .Ldriver_image,r0
    mov.l   r0,@(D0R,r2)
    mov.l   .Lsound_ram,r0
    mov.l   r0,@(D0W,r2)
    mov.l   .Ldriver_size,r0
    mov.l   r0,@(D0C,r2)
    mov.w   .Ldma_add,r0
    mov.l   r0,@(D0AD,r2)
    mov     #DMA_IMMEDIATE,r0
    mov.l   r0,@(D0MD,r2)
    mov.w   .Ldma_start,r0
    mov.l   r0,@(D0EN,r2)               ! the transfer runs inside this write
    mov     #0,r0
    mov.l   r0,@(D0EN,r2)
    rts
    mov.b   r0,@r1                      ! release the 68000
.Ldma_add:
    .word   DMA_ADD
.Ldma_start:
    .word   DMA_START
    .align  2
.Lpdr2:
    .long   SMPC_PDR2
.Lscu:
    .long   SCU
.Lsound_ram:
    .long   SOUND_RAM
.Ldriver_image:
    .long   driver_image
.Ldriver_size:
    .long   driver_image_size
