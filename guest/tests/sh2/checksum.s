! Checksum loops over a buffer of r5 elements at r4, loaded at 0x06011000; the result in r0.
    .text

! 0x06011000: rotate the sum left by one, then add the next longword.
rotating:
    mov     #0,r0
1:  mov.l   @r4+,r1
    rotl    r0
    add     r1,r0
    dt      r5
    bf      1b
    rts
    nop

! 0x06011100: ones'-complement sum of halfwords, folded twice to 16 bits and inverted.
    .org    0x100
folded:
    mov     #0,r0
2:  mov.w   @r4+,r1
    extu.w  r1,r1
    add     r1,r0
    dt      r5
    bf      2b
    mov     r0,r1
    shlr16  r1
    extu.w  r0,r0
    add     r1,r0
    mov     r0,r1
    shlr16  r1
    extu.w  r0,r0
    add     r1,r0
    not     r0,r0
    rts
    extu.w  r0,r0
