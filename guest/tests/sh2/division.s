! Division built from the division steps, loaded at 0x06010000. Both routines divide r1 by r0,
! leave the quotient in r1 and return with rts.
    .text

! 0x06010000: unsigned 32/32; r2 holds the partial remainder.
udiv:
    mov     #0,r2
    div0u
    .rept   32
    rotcl   r1
    div1    r0,r2
    .endr
    rotcl   r1
    rts
    nop

! 0x06010100: signed 32/32, truncating. The dividend is widened into r2:r1 and taken to one's
! complement when negative; the final addc, in the slot of rts, takes the quotient back.
    .org    0x100
sdiv:
    mov     r1,r3
    rotcl   r3
    subc    r2,r2
    xor     r3,r3
    subc    r3,r1
    div0s   r0,r2
    .rept   32
    rotcl   r1
    div1    r0,r2
    .endr
    rotcl   r1
    rts
    addc    r3,r1
