! Fixtures for the page dispatcher, loaded at 0x06004000. Each block starts a 256-byte page.
! Encodings are spelled out where the assembler could pick another form.
    .text

! 0x06004000: a counted loop, a delayed-branch pair, a store, a computed jump, a non-unit word.
count:
    mov     #3,r1           ! 4000
1:  dt      r1              ! 4002
    bf      1b              ! 4004
    add     #1,r2           ! 4006
    bra     2f              ! 4008  pair with its slot at 400a
    add     #2,r2           ! 400a
    add     #16,r2          ! 400c  skipped by the branch
2:  add     #4,r2           ! 400e
    mov.l   r2,@r3          ! 4010
    jmp     @r4             ! 4012  pair, returns to the dispatcher
    nop                     ! 4014
    .word   0xffff          ! 4016  no instruction: not an entry
    add     #8,r2           ! 4018

! 0x06004100: idle loop, a branch to itself with a nop in its slot.
    .org    0x100
idle:
    bra     idle            ! 4100
    nop                     ! 4102

! 0x06004200: untranslated sites.
    .org    0x200
    sleep                   ! 4200  CALLOTHER
    .word   0xa000          ! 4202  bra with an undecodable slot: UNIMPLEMENTED
    .word   0xffff          ! 4204

! 0x06004300: a pair whose slot lies on the next page.
    .org    0x3fe
    bra     3f              ! 43fe
    add     #1,r5           ! 4400  slot; also an entry of page 0x60044
3:  add     #2,r5           ! 4402
    bra     3b              ! 4404  loops on page 0x60044
    nop                     ! 4406

! 0x06004500: the benchmark loop, three units a pass.
    .org    0x500
bench:
    add     #1,r1           ! 4500
    add     #-1,r2          ! 4502
    bra     bench           ! 4504
    nop                     ! 4506
