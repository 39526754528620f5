# velmora_add_profile(NAME PLAN <page plan> [SH2 <guest names>] [M68K <guest names>] [SHARDS n]
#                     [IMAGES <eprom> <bios> <cart> <resident> [LEGACY_RESIDENT <file>]
#                      [IMAGE_DEPENDS <targets>]])
# Translates assembled guest programs (velmora_assemble_guest) into pages with aotgen and makes
# the object library velmora_profile_<NAME>. Link exactly one profile into an executable.
# With IMAGES the pages come from a game's image set, and the profile also defines the
# constants of boot/profile_constants.hpp (digests, angle routine, sound driver tag).
function(velmora_add_profile name)
    cmake_parse_arguments(P "" "PLAN;SHARDS;LEGACY_RESIDENT" "SH2;M68K;IMAGES;IMAGE_DEPENDS" ${ARGN})
    if(NOT P_SHARDS)
        set(P_SHARDS 1)
    endif()
    get_filename_component(plan ${P_PLAN} ABSOLUTE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/profile_${name})
    set(arguments --plan ${plan} --out ${out} --shards ${P_SHARDS})
    set(depends ${plan})
    foreach(cpu SH2 M68K)
        string(TOLOWER ${cpu} option)
        foreach(guest ${P_${cpu}})
            get_property(path GLOBAL PROPERTY velmora_guest_${guest}_path)
            get_property(load GLOBAL PROPERTY velmora_guest_${guest}_load)
            if(NOT path)
                message(FATAL_ERROR "velmora_add_profile: no guest program '${guest}'")
            endif()
            string(REGEX REPLACE "^0[xX]" "" load ${load})
            list(APPEND arguments --${option} ${path}@${load})
            list(APPEND depends ${path} guest_${guest})
        endforeach()
    endforeach()
    set(sources ${out}/page_table.cpp)
    if(P_IMAGES)
        list(APPEND arguments --images ${P_IMAGES})
        list(APPEND depends ${P_IMAGES} ${P_IMAGE_DEPENDS})
        if(P_LEGACY_RESIDENT)
            list(APPEND arguments --legacy-resident ${P_LEGACY_RESIDENT})
            list(APPEND depends ${P_LEGACY_RESIDENT})
        endif()
        list(APPEND sources ${out}/profile_constants.cpp)
    endif()
    math(EXPR last "${P_SHARDS} - 1")
    foreach(shard RANGE ${last})
        list(APPEND sources ${out}/pages_${shard}.cpp)
    endforeach()
    add_custom_command(OUTPUT ${sources} ${out}/manifest.txt
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${VELMORA_AOTGEN} ${arguments}
        DEPENDS ${depends} ${VELMORA_AOTGEN_DEPENDS}
        COMMENT "Translating profile ${name}"
        VERBATIM)
    add_library(velmora_profile_${name} OBJECT ${sources})
    target_link_libraries(velmora_profile_${name} PUBLIC velmora_aot)
endfunction()
