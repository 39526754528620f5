! A trap to a handler that returns with rte, loaded at 0x06013000. The vector table is data at
! 0x06013100 and has no page.
    .text

! 0x06013000: r1 = 5, doubled by the handler of trap 0x20, then incremented: 11.
trap:
    mov.l   .Lvectors,r0
    ldc     r0,vbr
    mov     #5,r1
    sett
    trapa   #0x20
    add     #1,r1
    rts
    nop
    .align  2
.Lvectors:
    .long   vectors

! 0x06013040: the clrt in rte's slot is undone by the SR that rte pops.
    .org    0x40
handler:
    add     r1,r1
    rte
    clrt                        ! slot

    .org    0x100
vectors:
    .org    0x100 + 4 * 0x20
    .long   handler
