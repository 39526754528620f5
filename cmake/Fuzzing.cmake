# velmora_add_fuzzer(<name> SOURCES <files> LIBRARIES <targets> [RUNS <n>] [DEPENDS <targets>])
# A libFuzzer harness fuzz_<name> in the fuzz build. Its seed corpus is
# tests/fuzz/corpus/<name>/; CTest runs it over a copy of that corpus for RUNS inputs (default
# 2000) with a fixed seed, and scripts/fuzz.sh runs it for as long as it is told.
set(VELMORA_FUZZ_RUNNER ${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzzer.sh)
set(VELMORA_FUZZ_CORPORA ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus)
add_custom_target(fuzz_harnesses)

function(velmora_add_fuzzer name)
    cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBRARIES;DEPENDS" ${ARGN})
    if(NOT F_RUNS)
        set(F_RUNS 2000)
    endif()
    set(target fuzz_${name})
    add_executable(${target} ${F_SOURCES})
    target_link_libraries(${target} PRIVATE ${F_LIBRARIES})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    if(F_DEPENDS)
        add_dependencies(${target} ${F_DEPENDS})
    endif()
    add_dependencies(fuzz_harnesses ${target})
    add_test(NAME ${target}
             COMMAND bash ${VELMORA_FUZZ_RUNNER} --runs ${F_RUNS} $<TARGET_FILE:${target}>
                     ${VELMORA_FUZZ_CORPORA}/${name} ${CMAKE_CURRENT_BINARY_DIR}/scratch/${name})
    set_tests_properties(${target} PROPERTIES LABELS fuzz)
endfunction()
