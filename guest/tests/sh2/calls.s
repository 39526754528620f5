! Subroutine calls within and across pages, loaded at 0x06012000. main computes
! r0 = (4 * r4 + 1) * 2 + 3 through a bsr to another page, a jsr and a bsr within its own page
! and a bsrf to a third page.
    .text

! 0x06012000
main:
    sts.l   pr,@-r15
    bsr     far
    mov     r4,r5               ! slot
    mov.l   .Lnear,r1
    jsr     @r1
    add     #1,r0               ! slot: before near doubles r0
    bsr     double
    nop
    mov.l   .Lfar2,r2
bsrf_site:
    bsrf    r2
    nop
    lds.l   @r15+,pr
    rts
    nop
    .align  2
.Lnear:
    .long   near
.Lfar2:
    .long   far2 - (bsrf_site + 4)

! 0x06012080: jsr reaches this; bsr reaches double.
    .org    0x80
near:
    rts
    nop
double:
    rts
    add     r0,r0               ! slot

! 0x06012200
    .org    0x200
far:
    shll2   r5
    rts
    mov     r5,r0               ! slot

! 0x06012300
    .org    0x300
far2:
    rts
    add     #3,r0               ! slot

! 0x06012400: a bsr whose slot pushes PR, which still holds the caller's value.
    .org    0x400
pushpr:
    bsr     leaf
    sts.l   pr,@-r15            ! slot
    lds.l   @r15+,pr
    rts
    nop
leaf:
    rts
    nop
