# GoogleTest for both builds: the system package natively, the Debian sources compiled with the
# cross compiler for Windows. One test executable is one CTest test, so that under Wine each runs
# as one process.
if(CMAKE_CROSSCOMPILING)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # The sources define GTest::gtest_main and GTest::gmock themselves.
    set(VELMORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
else()
    find_package(GTest REQUIRED)
endif()

# velmora_add_test(NAME [DISPLAY] [NULL_SINK] LABEL unit|integration|wine SOURCES ... LIBRARIES ...)
# DISPLAY runs the test with an X server of its own, NULL_SINK with a sound server whose only
# output is a null sink (scripts/run-with.sh); both only mean something under Wine.
function(velmora_add_test name)
    cmake_parse_arguments(T "DISPLAY;NULL_SINK" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    set(servers)
    if(T_DISPLAY)
        list(APPEND servers --display)
    endif()
    if(T_NULL_SINK)
        list(APPEND servers --null-sink)
    endif()
    if(servers)
        add_test(NAME ${name}
                 COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/run-with.sh ${servers} --
                         ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL})
    if(CMAKE_CROSSCOMPILING)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT
                             "WINEPREFIX=${VELMORA_WINEPREFIX};WINEDEBUG=-all")
    endif()
endfunction()
