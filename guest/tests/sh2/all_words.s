! Every 16-bit word once, in ascending order from address 0: the decoder's test input.
    .text
    .set    word, 0
    .rept   65536
    .short  word
    .set    word, word + 1
    .endr
