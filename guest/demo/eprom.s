! The demo's game EPROM (1 MiB, file offset = guest address - 0x06000000): the session copies
! file bytes 0x4000-0xfbfff to 0x06004000, so the program follows 16 KiB of zeros, and zeros
! fill the rest. The build assembles this in the folder where the program is flattened.
    .text
    .org    0x4000
    .incbin "demo.bin"
    .org    0x100000
