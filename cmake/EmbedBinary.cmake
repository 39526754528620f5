# velmora_embed_binary(<target> SYMBOL <name> FILE <path> [DEPENDS <targets>])
# Compiles the file's bytes into the target as
#   extern const unsigned char <name>[]; extern const std::size_t <name>Size;
# so that tests need no file access (Wine included).
function(velmora_embed_binary target)
    cmake_parse_arguments(E "" "SYMBOL;FILE" "DEPENDS" ${ARGN})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${E_SYMBOL}.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${E_FILE} -DOUT=${out} -DSYMBOL=${E_SYMBOL}
                -P ${PROJECT_SOURCE_DIR}/cmake/embed_binary_script.cmake
        DEPENDS ${E_FILE} ${E_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/embed_binary_script.cmake
        COMMENT "Embedding ${E_FILE}"
        VERBATIM)
    target_sources(${target} PRIVATE ${out})
endfunction()
