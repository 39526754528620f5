! The resident firmware (16 KiB at guest 0x06000000): the system variables the native reset
! checks and changes. The legacy 1 MiB profile is the same with 0xa5 up to 1 MiB.
    .text
    .org    0x24b
    .byte   0x08            ! 024b  bit 3: the reset's reserved u16 becomes 12
    .org    0x280
    .long   0x060014c0      ! 0280  vector service
    .org    0x300
    .long   0x060014a8      ! 0300  handler service
    .org    0x324
    .long   1               ! 0324  clock28: the 28 MHz system clock
    .org    0x340
    .long   0x06000c00      ! 0340  mask-set service
    .long   0x06000c0a      ! 0344  mask-change service
    .long   0x0000bfff      ! 0348  interrupt mask word, becomes 0x0000fffe
    .org    0x618
    .long   0x06000c34      ! 0618  handler of slot 64
    .org    0x65b
    .byte   0x01            ! 065b  port-2 shadow, becomes 0x11
    .org    0x827
    .byte   0x41            ! 0827  display flags, becomes 0x01

! 0x0c00: the services themselves.
    .org    0xc00
1:  bra     1b              ! 0c00  stands in for the services; never run
    nop                     ! 0c02

    .org    0x3ffc
    .ascii  "RESN"          ! 3ffc  last word of the 16 KiB
