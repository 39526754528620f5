! The sine that both SH-2s turn things with: angles in 256ths of a turn, values with 16384 as
! 1.0, from a quarter wave.
    .text
    .global sine

! sin(r4 / 256 turn) in r0; only the low 8 bits of r4 count. Clobbers r1.
sine:
    mov     r4,r0
    tst     #0x40,r0                    ! the second and fourth quarters fall
    and     #0x3f,r0
    bt      1f
    neg     r0,r0
    add     #0x40,r0
1:  add     r0,r0
    mov.l   .Lquarter_wave,r1
    mov.w   @(r0,r1),r1
    mov     r4,r0
    tst     #0x80,r0                    ! the second half turn is negative
    bt      2f
    neg     r1,r1
2:  rts
    mov     r1,r0
    .align  2
.Lquarter_wave:
    .long   quarter_wave

! round(16384 x sin(i / 256 turn)) for i = 0 to 64.
quarter_wave:
    .word   0, 402, 804, 1205, 1606, 2006, 2404, 2801
    .word   3196, 3590, 3981, 4370, 4756, 5139, 5520, 5897
    .word   6270, 6639, 7005, 7366, 7723, 8076, 8423, 8765
    .word   9102, 9434, 9760, 10080, 10394, 10702, 11003, 11297
    .word   11585, 11866, 12140, 12406, 12665, 12916, 13160, 13395
    .word   13623, 13842, 14053, 14256, 14449, 14635, 14811, 14978
    .word   15137, 15286, 15426, 15557, 15679, 15791, 15893, 15986
    .word   16069, 16143, 16207, 16261, 16305, 16340, 16364, 16379
    .word   16384
