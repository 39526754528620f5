| The demo's sound driver: one looped saw-wave voice and timer A, whose interrupt it
| acknowledges. The image starts at sound RAM 0 (the 68000's reset vectors); the master SH-2
| copies it there and releases the 68000 through the system manager's port 2.
    .text

    .equ    SCSP, 0x100000          | sound chip registers as the 68000 sees them
    .equ    SLOT0, 0x000            | slot 0: the demo's voice
    .equ    MVOL, 0x400
    .equ    TIMA, 0x418
    .equ    SCIEB, 0x41e
    .equ    SCIRE, 0x422
    .equ    SCILV0, 0x424
    .equ    SCILV1, 0x426
    .equ    SCILV2, 0x428

    .equ    WAVE, 0x6000            | 64 16-bit samples, built at start
    .equ    WAVE_SAMPLES, 64
    .equ    SOUND_TICKS, 0x7000     | long: timer A interrupts taken

    .equ    TIMER_BIT, 0x0040       | timer A in SCIEB, SCIPD, SCIRE and the SCILV words
    .equ    TIMER_START, 0x0380     | divide by 8, count from 0x80: 1016 samples to overflow
    .equ    TIMER_LEVEL, 5          | SCILV0 and SCILV2 carry the timer's bit

    .equ    LOOP_FORWARD, 0x0020    | slot word 0: LPCTL 1, 16-bit samples
    .equ    KEY_ON, 0x1800          | KYONEX and KYONB
    .equ    TONE_PITCH, 0x791c      | OCT -1, FNS 284: 2616/4096 sample a frame, 440.08 Hz
    .equ    ENVELOPE, 0x001f        | AR 31: full level at once, no decay
    .equ    KEY_SCALE, 0x3c1f       | no key scaling, RR 31
    .equ    DIRECT_SEND, 0xa000     | DISDL 5 (-12 dB), centre pan

| 0x0000: reset vectors; 0x0074: the level-5 autovector.
    .long   0x0000a000              | reset stack
    .long   driver_start            | reset PC, 0x1000
    .org    0x60 + 4 * TIMER_LEVEL
    .long   timer_interrupt

| 0x1000: set up the wave, the voice and the timer, then idle.
    .org    0x1000
driver_start:
    lea     WAVE,a0
    move.w  #-0x4000,d0
    moveq   #WAVE_SAMPLES-1,d1
1:  move.w  d0,(a0)+
    add.w   #0x200,d0
    dbra    d1,1b

    lea     SCSP,a0
    move.w  #0x000f,MVOL(a0)
    move.w  #LOOP_FORWARD,SLOT0+0x00(a0)
    move.w  #WAVE,SLOT0+0x02(a0)            | SA
    move.w  #0,SLOT0+0x04(a0)               | LSA
    move.w  #WAVE_SAMPLES,SLOT0+0x06(a0)    | LEA
    move.w  #ENVELOPE,SLOT0+0x08(a0)
    move.w  #KEY_SCALE,SLOT0+0x0a(a0)
    move.w  #0,SLOT0+0x0c(a0)               | TL 0
    move.w  #TONE_PITCH,SLOT0+0x10(a0)
    move.w  #DIRECT_SEND,SLOT0+0x16(a0)
    move.w  #LOOP_FORWARD+KEY_ON,SLOT0+0x00(a0)

    move.w  #TIMER_BIT,SCILV0(a0)
    move.w  #0,SCILV1(a0)
    move.w  #TIMER_BIT,SCILV2(a0)
    move.w  #TIMER_BIT,SCIRE(a0)
    move.w  #TIMER_BIT,SCIEB(a0)
    move.w  #TIMER_START,TIMA(a0)
    move.w  #0x2000,sr                      | supervisor, interrupts on
idle:
    bra.s   idle

| Timer A overflowed: restart it first, or the acknowledgement would not clear its bit.
timer_interrupt:
    move.l  a0,-(a7)
    lea     SCSP,a0
    move.w  #TIMER_START,TIMA(a0)
    move.w  #TIMER_BIT,SCIRE(a0)
    addq.l  #1,SOUND_TICKS
    move.l  (a7)+,a0
    bra.w   exception_return

| 0x1580: the driver's one exception return; the session performs it natively.
    .org    0x1580
exception_return:
    rte

| 0x5d6c: the driver tag the session checks before it releases the 68000.
    .org    0x5d6c
driver_tag:
    .ascii  "DEMO"
