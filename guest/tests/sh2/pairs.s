! Delayed-branch pairs and what their slots may hold, loaded at 0x06014000. Each routine
! returns with rts; words that the assembler would refuse in a slot are spelled out.
    .text

! 0x060140fe: a pair whose slot lies on the next page.
    .org    0xfe
straddle:
    bra     1f
    add     #1,r0               ! 0x06014100: slot, and an entry of page 0x60141
1:  rts
    add     #2,r0               ! slot

! 0x06014200: bt in the slot of bra: when T is set control goes to the slot's own target.
    .org    0x200
bt_in_bra:
    cmp/eq  r4,r5
    bra     2f
    bt      3f                  ! slot
2:  rts
    mov     #1,r0
3:  rts
    mov     #2,r0

! 0x06014300: bf in the slot of bsrf. Taken, it skips bsrf's PR: the rts at 5f returns to
! the caller with r0 = 9. Not taken, sub returns to bsrf's return address: r0 = 7 + 16.
    .org    0x300
bf_in_bsrf:
    sts     pr,r10
    mov.l   .Lsub,r1
    cmp/eq  r4,r5
bsrf_site:
    bsrf    r1
    bf      5f                  ! slot
    add     #16,r0
    lds     r10,pr
    rts
    nop
5:  rts
    mov     #9,r0
sub:
    rts
    mov     #7,r0
    .align  2
.Lsub:
    .long   sub - (bsrf_site + 4)

! 0x06014400: the slot loads r6, the target still uses the old r6.
    .org    0x400
bsrf_old_register:
    sts     pr,r10
    mov.l   .Ltarget,r6
    mova    .Lbyte,r0
    mov     r0,r7
bsrf_site2:
    bsrf    r6
    mov.b   @r7,r6              ! slot
    lds     r10,pr
    rts
    nop
target:
    rts
    mov     #5,r0
    .align  2
.Ltarget:
    .long   target - (bsrf_site2 + 4)
.Lbyte:
    .byte   0x40, 0, 0, 0

! 0x06014500: bt/s decides by T from before its slot's comparison.
    .org    0x500
bts_before_slot:
    bt/s    6f
    cmp/eq  r4,r5               ! slot
    rts
    mov     #1,r0
6:  rts
    mov     #2,r0

! 0x06014600: PC-relative operands in slots use the slot's own address; the slots at 0x06014604
! and 0x06014608 sit where the branch's address would give another literal.
    .org    0x600
pc_relative_slots:
    nop
    bra     7f
    mov.l   .Llong,r1           ! 0x06014604
7:  bra     8f
    mov.w   .Lword,r2           ! 0x06014608
8:  rts
    mova    .Llong,r0           ! slot
    .align  2
    .long   0x11111111
.Llong:
    .long   0x22222222
    .long   0x33333333
.Lword:
    .short  0x4444
    .short  0x5555

! 0x06014700: slots that are not translated.
    .org    0x700
    .word   0xa000, 0xa000      ! bra / bra: a delayed branch in a slot
    .word   0xa000, 0xc301      ! bra / trapa #1
    .word   0xa000, 0x002b      ! bra / rte
    .word   0xa000, 0x001b      ! bra / sleep
    .word   0xb000, 0x8900      ! bsr / bt: a conditional slot only under bra and bsrf
    .word   0x412b, 0x8b00      ! jmp @r1 / bf
    .word   0x8d00, 0x8900      ! bt/s / bt
    .word   0xa000, 0xffff      ! bra / no instruction
