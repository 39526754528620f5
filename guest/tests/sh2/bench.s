! Benchmark loops, loaded at 0x06015000; each block starts a page and loops for ever.
    .text

! 0x06015000: straight-line register arithmetic filling the page, then a branch back.
alu:
    .rept   9
    add     r1,r2
    xor     r2,r3
    shll2   r3
    addc    r4,r5
    sub     r6,r7
    and     r3,r8
    or      r5,r9
    rotl    r9
    cmp/gt  r2,r7
    extu.w  r9,r10
    swap.w  r10,r11
    neg     r11,r12
    mov     r12,r13
    add     #3,r14
    .endr
    bra     alu
    nop

! 0x06015100: loads and stores of every width through the bus; r8 and r9 name the buffers,
! r0 an index, r15 a stack.
    .org    0x100
memory:
    mov     r8,r1
    mov     r9,r2
    mov.l   @r1+,r3
    mov.l   @r1+,r4
    mov.w   @r1+,r5
    mov.b   @r1+,r6
    mov.l   r3,@r2
    mov.l   r4,@(4,r2)
    mov.l   @(r0,r1),r7
    mov.b   r6,@(r0,r2)
    mov.l   r7,@-r15
    mov.w   r5,@-r15
    mov.w   @r15+,r5
    mov.l   @r15+,r7
    mov.l   @(8,r1),r3
    add     r3,r4
    bra     memory
    mov.l   r4,@(12,r2)         ! slot

! 0x06015200: calls to other pages: a bsr to a leaf, a jsr to a routine that calls the leaf
! again, then the branch back.
    .org    0x200
calls:
    bsr     leaf
    nop
    jsr     @r10
    nop
    bra     calls
    add     #1,r0               ! slot

    .org    0x300
leaf:
    rts
    add     #1,r1               ! slot

    .org    0x400
nested:
    sts.l   pr,@-r15
    bsr     leaf
    nop
    lds.l   @r15+,pr
    rts
    nop
