! Every non-branching instruction form once, in a straight line, loaded at 0x06016000; then
! the branch forms the other programs leave out. Bases of memory operands are r1-r7 (never
! loaded), loads go to r8-r14, r0 is a small index until the forms that load it.
    .text

! 0x06016000
forms:
    ! data transfer
    mov.b   @r1,r8
    mov.w   @r1,r9
    mov.l   @r1,r10
    mov.b   r8,@r2
    mov.w   r9,@r2
    mov.l   r10,@r2
    mov.b   @r3+,r8
    mov.w   @r3+,r9
    mov.l   @r3+,r10
    mov.b   r8,@-r4
    mov.w   r9,@-r4
    mov.l   r10,@-r4
    mov.b   @(r0,r5),r11
    mov.w   @(r0,r5),r12
    mov.l   @(r0,r5),r13
    mov.b   r11,@(r0,r6)
    mov.w   r12,@(r0,r6)
    mov.l   r13,@(r0,r6)
    mov.l   @(8,r7),r14
    mov.l   r14,@(12,r7)
    mov.b   r0,@(1,r7)
    mov.w   r0,@(2,r7)
    mov.b   r0,@(3,gbr)
    mov.w   r0,@(4,gbr)
    mov.l   r0,@(8,gbr)
    mov.l   .Llong,r8
    mov.w   .Lword,r9
    ! multiply-accumulate, test-and-set, control registers through memory
    mac.l   @r1+,@r2+
    mac.w   @r3+,@r4+
    tas.b   @r5
    ldc.l   @r6+,gbr
    ldc.l   @r6+,vbr
    lds.l   @r6+,mach
    lds.l   @r6+,macl
    lds.l   @r6+,pr
    stc.l   sr,@-r7
    stc.l   gbr,@-r7
    stc.l   vbr,@-r7
    sts.l   mach,@-r7
    sts.l   macl,@-r7
    sts.l   pr,@-r7
    ldc.l   @r6+,sr
    and.b   #0x0f,@(r0,gbr)
    or.b    #0xf0,@(r0,gbr)
    xor.b   #0x55,@(r0,gbr)
    tst.b   #0x01,@(r0,gbr)
    mov.b   @(1,r7),r0
    mov.w   @(2,r7),r0
    mov.b   @(3,gbr),r0
    mov.w   @(4,gbr),r0
    mov.l   @(8,gbr),r0
    mova    .Llong,r0
    ! register forms
    mov     #-1,r8
    mov     r8,r9
    movt    r10
    swap.b  r8,r11
    swap.w  r8,r12
    xtrct   r8,r13
    exts.b  r8,r9
    exts.w  r8,r9
    extu.b  r8,r9
    extu.w  r8,r9
    add     r1,r8
    add     #1,r8
    addc    r1,r8
    addv    r1,r8
    sub     r1,r8
    subc    r1,r8
    subv    r1,r8
    neg     r1,r8
    negc    r1,r8
    cmp/eq  r1,r8
    cmp/eq  #1,r0
    cmp/hs  r1,r8
    cmp/ge  r1,r8
    cmp/hi  r1,r8
    cmp/gt  r1,r8
    cmp/pz  r8
    cmp/pl  r8
    cmp/str r1,r8
    dt      r8
    div0u
    div0s   r1,r8
    div1    r1,r8
    mul.l   r1,r8
    muls.w  r1,r8
    mulu.w  r1,r8
    dmuls.l r1,r8
    dmulu.l r1,r8
    and     r1,r8
    or      r1,r8
    xor     r1,r8
    tst     r1,r8
    not     r1,r8
    and     #0x0f,r0
    or      #0xf0,r0
    xor     #0x55,r0
    tst     #0x01,r0
    shll    r8
    shal    r8
    shlr    r8
    shar    r8
    rotl    r8
    rotr    r8
    rotcl   r8
    rotcr   r8
    shll2   r8
    shll8   r8
    shll16  r8
    shlr2   r8
    shlr8   r8
    shlr16  r8
    ! system control
    clrt
    sett
    clrmac
    nop
    ldc     r1,sr
    ldc     r1,gbr
    ldc     r1,vbr
    stc     sr,r8
    stc     gbr,r9
    stc     vbr,r10
    lds     r1,mach
    lds     r1,macl
    lds     r1,pr
    sts     mach,r11
    sts     macl,r12
    sts     pr,r13
forms_end:
    .align  2
.Llong:
    .long   0x12345678
.Lword:
    .short  0x9abc

! 0x06016200: braf, and bf/s with a slot, from r0 = 0: 1 + 4 when T is clear, 1 + 4 + 8 when set.
    .org    0x200
branch_forms:
    mov     #2,r1
    braf    r1                  ! to 0x06016208
    add     #1,r0               ! slot
    add     #2,r0               ! skipped
    bf/s    1f
    add     #4,r0               ! slot
    add     #8,r0
1:  rts
    nop
