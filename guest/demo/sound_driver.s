| The demo's sound driver: a short tune of three voices, stepped from timer A's interrupt. The
| lead (16-bit saw) sounds on the left, the bass (8-bit square) on the right, a bell (the saw,
| higher) in the centre on the first step of each bar. The image starts at sound RAM 0 (the
| 68000's reset vectors); the master SH-2 copies it there and releases the 68000 through the
| system manager's port 2.
    .text

    .equ    SCSP, 0x100000          | sound chip registers as the 68000 sees them
    .equ    LEAD, 0x000             | slot registers of the three voices
    .equ    BASS, 0x020
    .equ    BELL, 0x040
    .equ    PITCH, 0x10             | slot word 8: OCT in bits 14-11, FNS in bits 9-0
    .equ    SEND, 0x16              | slot word 11: DISDL and DIPAN
    .equ    MVOL, 0x400
    .equ    TIMA, 0x418
    .equ    SCIEB, 0x41e
    .equ    SCIRE, 0x422
    .equ    SCILV0, 0x424
    .equ    SCILV1, 0x426
    .equ    SCILV2, 0x428

    .equ    SAW, 0x6000             | 64 16-bit samples, built at start
    .equ    SAW_SAMPLES, 64
    .equ    SQUARE, 0x6080          | 32 8-bit samples, built at start
    .equ    SQUARE_SAMPLES, 32
    .equ    SOUND_TICKS, 0x7000     | long: timer A interrupts taken
    .equ    TUNE_STEP, 0x7004       | word: the next step of the tune
    .equ    TUNE_TICK, 0x7006       | word: timer ticks into the current step

    .equ    TIMER_BIT, 0x0040       | timer A in SCIEB, SCIPD, SCIRE and the SCILV words
    .equ    TIMER_START, 0x0380     | divide by 8, count from 0x80: 1016 samples to overflow
    .equ    TIMER_LEVEL, 5          | SCILV0 and SCILV2 carry the timer's bit

    .equ    STEP_TICKS, 6           | a step lasts 6 ticks, 138 ms
    .equ    RELEASE_TICK, 3         | the lead and the bell are released half-way
    .equ    STEPS, 8                | a bar

    .equ    KEY_EXECUTE, 0x1000     | slot word 0: KYONEX, then KYONB
    .equ    KEY_ON, 0x0800
    .equ    LOOP_16, 0x0020         | slot word 0: forward loop of 16-bit samples
    .equ    LOOP_8, 0x0030          | of 8-bit samples

    .equ    NO_KEY_SCALING, 0x3c00  | slot word 5: KRS 15
    .equ    LEFT_ONLY, 0x1f00       | slot word 11: the right side silenced
    .equ    RIGHT_ONLY, 0x0f00      | the left side silenced

| Pitch words of the tune's notes: the saw's (64 samples a cycle) and the square's (32).
    .equ    G4, 0x788d              | 391.97 Hz
    .equ    A4, 0x791c              | 440.08 Hz
    .equ    B4, 0x79bc              | 493.92 Hz
    .equ    C5, 0x7a13              | 523.19 Hz
    .equ    D5, 0x7ad2              | 587.45 Hz
    .equ    E5, 0x7ba7              | 659.12 Hz
    .equ    G5, 0x008d              | 783.94 Hz
    .equ    A5, 0x011c              | 880.17 Hz
    .equ    C6, 0x0213              | 1046.38 Hz
    .equ    G2, 0x608c              | 97.91 Hz, on the square
    .equ    A2, 0x611c              | 110.02 Hz, on the square

| 0x0000: reset vectors; 0x0074: the level-5 autovector.
    .long   0x0000a000              | reset stack
    .long   driver_start            | reset PC, 0x1000
    .org    0x60 + 4 * TIMER_LEVEL
    .long   timer_interrupt

| 0x1000: build the waves, set the voices up and start the timer, then idle.
    .org    0x1000
driver_start:
    lea     SAW,a0                  | a saw from -0x4000 up by 0x200 a sample
    move.w  #-0x4000,d0
    moveq   #SAW_SAMPLES-1,d1
1:  move.w  d0,(a0)+
    add.w   #0x200,d0
    dbra    d1,1b
    moveq   #SQUARE_SAMPLES/2-1,d1  | a square: half the cycle high, half low
2:  move.b  #0x60,(a0)+
    dbra    d1,2b
    moveq   #SQUARE_SAMPLES/2-1,d1
3:  move.b  #-0x60,(a0)+
    dbra    d1,3b
    clr.w   TUNE_STEP
    clr.w   TUNE_TICK

    lea     SCSP,a0
    move.w  #0x000f,MVOL(a0)
    lea     voices,a1
    moveq   #VOICES-1,d1
4:  move.w  (a1)+,d0                | the slot, then its words 0 to 6 and 11
    lea     0(a0,d0.w),a2
    moveq   #6,d2
5:  move.w  (a1)+,(a2)+
    dbra    d2,5b
    move.w  (a1)+,SEND-0x0e(a2)
    dbra    d1,4b

    move.w  #TIMER_BIT,SCILV0(a0)
    move.w  #0,SCILV1(a0)
    move.w  #TIMER_BIT,SCILV2(a0)
    move.w  #TIMER_BIT,SCIRE(a0)
    move.w  #TIMER_BIT,SCIEB(a0)
    move.w  #TIMER_START,TIMA(a0)
    move.w  #0x2000,sr              | supervisor, interrupts on
idle:
    bra.s   idle

| Timer A overflowed: restart it first, or the acknowledgement would not clear its bit; then
| move the tune on by a tick.
timer_interrupt:
    movem.l d0-d1/a0-a1,-(a7)
    lea     SCSP,a0
    move.w  #TIMER_START,TIMA(a0)
    move.w  #TIMER_BIT,SCIRE(a0)
    addq.l  #1,SOUND_TICKS
    move.w  TUNE_TICK,d0
    bne.s   1f
    bsr.s   play_step
1:  cmp.w   #RELEASE_TICK,d0
    bne.s   2f
    move.w  #LOOP_16,LEAD(a0)       | key off the lead and the bell; the bass holds
    move.w  #LOOP_16+KEY_EXECUTE,BELL(a0)
2:  addq.w  #1,d0
    cmp.w   #STEP_TICKS,d0
    bne.s   3f
    moveq   #0,d0
3:  move.w  d0,TUNE_TICK
    movem.l (a7)+,d0-d1/a0-a1
    bra.w   exception_return

| Starts the step TUNE_STEP: the lead's note; the bass's when it changes, keyed off first so
| that it starts again; the bell's if the step has one. One key execute at the end keys them
| all on together. Keeps d0.
play_step:
    move.w  TUNE_STEP,d1
    lsl.w   #3,d1
    lea     tune,a1
    adda.w  d1,a1
    move.w  (a1)+,PITCH+LEAD(a0)
    move.w  (a1)+,d1
    beq.s   1f
    move.w  d1,PITCH+BASS(a0)
    move.w  #LOOP_8+KEY_EXECUTE,BASS(a0)
    move.w  #LOOP_8+KEY_ON,BASS(a0)
1:  move.w  (a1)+,d1
    beq.s   2f
    move.w  d1,PITCH+BELL(a0)
    move.w  #LOOP_16+KEY_ON,BELL(a0)
2:  move.w  #LOOP_16+KEY_ON+KEY_EXECUTE,LEAD(a0)
    move.w  TUNE_STEP,d1
    addq.w  #1,d1
    and.w   #STEPS-1,d1
    move.w  d1,TUNE_STEP
    rts

| The voices: slot, then words 0 (loop and sample size), 1 (start address), 2 (loop start),
| 3 (loop end), 4 (decay 2 rate, decay 1 rate, attack rate), 5 (decay level, release rate),
| 6 (total level), 11 (send level and pan).
    .equ    VOICES, 3
voices:
    | The lead: attack over 29 ms, decay by 12 dB over 21 ms, held; released over 30 ms.
    .word   LEAD, LOOP_16, SAW, 0, SAW_SAMPLES, 20 << 6 + 16, NO_KEY_SCALING + 4 << 5 + 24, 0
    .word   0xc000 + LEFT_ONLY      | DISDL 6
    | The bass: attack over 2 ms, a slow decay by 6 dB, held.
    .word   BASS, LOOP_8, SQUARE, 0, SQUARE_SAMPLES, 10 << 6 + 24, NO_KEY_SCALING + 2 << 5 + 20, 0
    .word   0xa000 + RIGHT_ONLY     | DISDL 5
    | The bell: full at once, a fast decay by 24 dB, then slower; released over 12 ms.
    .word   BELL, LOOP_16, SAW, 0, SAW_SAMPLES, 12 << 11 + 22 << 6 + 31
    .word   NO_KEY_SCALING + 8 << 5 + 26, 0
    .word   0xa000                  | DISDL 5, centre

| The tune, a step a line: lead, bass (0: the bass goes on), bell (0: none), unused.
tune:
    .word   A4, A2, C6, 0
    .word   C5, 0, 0, 0
    .word   E5, 0, 0, 0
    .word   A5, 0, 0, 0
    .word   G4, G2, 0, 0
    .word   B4, 0, 0, 0
    .word   D5, 0, 0, 0
    .word   G5, 0, 0, 0

| 0x1580: the driver's one exception return; the session performs it natively.
    .org    0x1580
exception_return:
    rte

| 0x5d6c: the driver tag the session checks before it releases the 68000.
    .org    0x5d6c
driver_tag:
    .ascii  "DEMO"
