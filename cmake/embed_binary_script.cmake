# cmake -DIN=file -DOUT=file.cpp -DSYMBOL=name -P embed_binary_script.cmake
file(READ ${IN} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE ${OUT} "#include <cstddef>\nextern const unsigned char ${SYMBOL}[] = {${bytes}};\n"
                  "extern const std::size_t ${SYMBOL}Size = ${size};\n")
