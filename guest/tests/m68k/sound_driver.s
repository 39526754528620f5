| A small sound driver for the session's 68000 tests, linked at sound RAM 0 with the layout the
| session's release checks: reset vectors, code from 0x1000, the exception return at 0x1580 and
| the board profile's driver tag at 0x5d6c. Encodings are spelled out where the assembler could
| pick another form.
    .text
    .long   0x0000a000              | 0000 reset stack
    .long   0x00001000              | 0004 reset PC

    .org    0x64                    | autovectors of levels 1-7
    .long   level1, level2, level3, level4, level5, level6, level7

| 0x1000: the reset entry opens every interrupt level and idles, counting passes in D7.
    .org    0x1000
start:
    .word   0x4bf9, 0x0010, 0x0000  | lea 0x100000.l,a5: the SCSP registers
    move.w  #0x2000,sr
idle:
    addq.l  #1,d7
    bra.s   idle

| 0x1010: a read the 68000 cannot make.
badRead:
    .word   0x3039, 0x0010, 0x1000  | move.w 0x101000.l,d0

| 0x1400: each level's handler names its level in D6, stops the three timers and clears their
| pending bits through SCIRE, counts the interrupt at 0x7000 and returns through the driver's RTE.
    .org    0x1400
level1: moveq   #1,d6
        bra.s   handler
level2: moveq   #2,d6
        bra.s   handler
level3: moveq   #3,d6
        bra.s   handler
level4: moveq   #4,d6
        bra.s   handler
level5: moveq   #5,d6
        bra.s   handler
level6: moveq   #6,d6
        bra.s   handler
level7: moveq   #7,d6
handler:
    move.w  #0x00ff,0x418(a5)       | TIMA, TIMB, TIMC stopped: no longer overflowed
    move.w  #0x00ff,0x41a(a5)
    move.w  #0x00ff,0x41c(a5)
    move.w  #0x01c0,0x422(a5)       | SCIRE: timers A, B and C
    .word   0x5279, 0x0000, 0x7000  | addq.w #1,0x7000.l
    bra.w   beforeReturn

    .org    0x157e
beforeReturn:
    nop
exceptionReturn:
    rte                             | 1580: performed by the session

    .org    0x5d6c
    .ascii  "VSND"                  | the board profile's driver tag
