! The ROM cartridge (48 MiB at guest 0x02000000), mostly zero. It carries the sound driver's
! head: the 68000 reset vectors and the driver tag 0x5d6c bytes on.
    .text
    .ascii  "CART"          ! 02000000

    .section .driver, "a"   ! 02100000
    .long   0x0000a000      ! reset stack
    .long   0x00001000      ! reset PC
    .org    0x5d6c
    .ascii  "VSND"          ! driver tag

    .section .upper, "a"    ! 04000000
    .ascii  "UPPR"

    .section .last, "a"     ! 04fffffc
    .ascii  "LAST"
