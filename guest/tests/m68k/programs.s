| Fixtures for the 68000 pages, loaded at 0x1000. Each block starts a 256-byte page; the tests
| name the addresses. Encodings are spelled out where the assembler could pick another form.
    .text

| 0x1000: sum of a 16-long table, four MOVEM loads counted by DBRA; then a MOVEM round trip.
checksum:
    lea     table(pc),a0
    moveq   #0,d0
    moveq   #3,d7
1:  movem.l (a0)+,d1-d4
    add.l   d1,d0
    add.l   d2,d0
    add.l   d3,d0
    add.l   d4,d0
    dbra    d7,1b
    move.l  d0,0x6000
    movem.l d0-d1/a0,-(a7)
    movem.l (a7)+,d5-d6/a1
checksumDone:
    nop
table:
    .long   0x11111111, 0x22222222, 0x33333333, 0x44444444
    .long   0x55555555, 0x66666666, 0x77777777, 0x88888888
    .long   0x99999999, 0xaaaaaaaa, 0xbbbbbbbb, 0xcccccccc
    .long   0xdddddddd, 0xeeeeeeee, 0xffffffff, 0x01020304

| 0x1100: division, one DIVU overflow; then a 10-byte MOVE.L #imm,abs.L.
    .org    0x100
division:
    move.l  #100000,d0
    divu.w  #7,d0
    move.l  #-7,d1
    divs.w  #2,d1
    move.l  #0x18000,d2
    divu.w  #1,d2
    svs     d3
    .word   0x23fc, 0x1234, 0x5678, 0x0000, 0x6010  | move.l #0x12345678,0x6010.l
divisionDone:
    nop
    divu.w  d4,d5                                   | 1128: by zero when D4 is 0

| 0x1200: a call chain: BSR in the page, JSR through A1, JSR abs.L to the next page.
    .org    0x200
chain:
    moveq   #1,d0
    bsr.s   addTwo
    lea     timesFour,a1
    jsr     (a1)
    .word   0x4eb9, 0x0000, 0x1300                  | jsr 0x1300.l
    add.l   d0,d0
chainDone:
    nop
addTwo:
    addq.l  #2,d0
    rts
timesFour:
    lsl.l   #2,d0
    rts

| 0x1300: the far end of the call chain.
    .org    0x300
farCall:
    bsr.s   timesThree
    addq.l  #5,d0
    rts
timesThree:
    mulu.w  #3,d0
    rts

| 0x1400: untranslated sites.
    .org    0x400
    trap    #0                                      | 1400 CALLOTHER
    rte                                             | 1402 UNIMPLEMENTED
    .word   0xf000                                  | 1404 CALLOTHER (line F)
    .word   0xedc0                                  | 1406 LZCOUNT (a bit-field word)
    .word   0x0030, 0x0001, 0x0210                  | 1408 ori.b #1 with a scaled index
    .word   0x4038, 0x6000                          | 140e negx.b 0x6000.w: UNIMPLEMENTED

| 0x1500: the benchmark loop, five units a pass while DBRA branches.
    .org    0x500
bench:
    addq.l  #1,d0
    add.l   d0,d1
    move.l  d1,(a0)
    eor.l   d0,d1
    dbra    d7,bench
    bra.s   bench

| 0x1600: a 64-bit add with ADDX, a string prefix counted with CMPM, a frame with LINK, MOVEP
| and UNLK, then bit operations, SEQ, MULS, NEG, ROR and EXT on D7.
    .org    0x600
mixed:
    move.l  #0xffffffff,d0
    moveq   #1,d1
    moveq   #1,d2
    moveq   #2,d3
    add.l   d2,d0
    addx.l  d3,d1
    lea     text1(pc),a0
    lea     text2(pc),a1
    moveq   #0,d4
1:  cmpm.b  (a0)+,(a1)+
    bne.s   2f
    addq.w  #1,d4
    bra.s   1b
2:  link    a6,#-8
    move.l  #0x11223344,d5
    movep.l d5,-7(a6)
    moveq   #0,d6
    movep.w -5(a6),d6
    unlk    a6
    moveq   #0,d7
    bset    #5,d7
    bchg    #0,d7
    bclr    #5,d7
    moveq   #33,d2
    btst    d2,d7
    seq     d3
    muls.w  #-3,d7
    neg.l   d7
    ror.b   #1,d7
    ext.w   d7
    ext.l   d7
mixedDone:
    nop
text1:
    .ascii  "abcx"
text2:
    .ascii  "abdx"
