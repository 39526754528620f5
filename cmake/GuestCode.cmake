# velmora_assemble_guest(NAME CPU sh2|m68k LOAD <hex address> SOURCES <files>)
# Assembles guest sources (everything in .text), links them at the load address and flattens
# them to ${CMAKE_CURRENT_BINARY_DIR}/<NAME>.bin. Target guest_<NAME> builds it; the global
# properties velmora_guest_<NAME>_path and _load give the file and address to other folders.
find_program(VELMORA_SH_AS sh4-linux-gnu-as REQUIRED)
find_program(VELMORA_SH_LD sh4-linux-gnu-ld REQUIRED)
find_program(VELMORA_SH_OBJCOPY sh4-linux-gnu-objcopy REQUIRED)
find_program(VELMORA_M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(VELMORA_M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(VELMORA_M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)

function(velmora_assemble_guest name)
    cmake_parse_arguments(G "" "CPU;LOAD" "SOURCES" ${ARGN})
    if(G_CPU STREQUAL "sh2")
        set(as ${VELMORA_SH_AS} --isa=sh2 --big)
        set(ld ${VELMORA_SH_LD} -EB)
        set(objcopy ${VELMORA_SH_OBJCOPY})
    elseif(G_CPU STREQUAL "m68k")
        set(as ${VELMORA_M68K_AS} -m68000 --register-prefix-optional)
        set(ld ${VELMORA_M68K_LD})
        set(objcopy ${VELMORA_M68K_OBJCOPY})
    else()
        message(FATAL_ERROR "velmora_assemble_guest: CPU must be sh2 or m68k")
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/guest_${name})
    set(objects)
    foreach(source ${G_SOURCES})
        get_filename_component(stem ${source} NAME_WE)
        get_filename_component(full ${source} ABSOLUTE)
        set(object ${dir}/${stem}.o)
        add_custom_command(OUTPUT ${object}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${as} -o ${object} ${full}
            DEPENDS ${full}
            COMMENT "Assembling ${G_CPU} ${source}"
            VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    set(elf ${dir}/${name}.elf)
    set(bin ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
    add_custom_command(OUTPUT ${bin}
        COMMAND ${ld} -Ttext=${G_LOAD} -e ${G_LOAD} -o ${elf} ${objects}
        COMMAND ${objcopy} -O binary -j .text ${elf} ${bin}
        DEPENDS ${objects}
        COMMENT "Linking ${name}.bin at ${G_LOAD}"
        VERBATIM)
    add_custom_target(guest_${name} DEPENDS ${bin})
    set_property(GLOBAL PROPERTY velmora_guest_${name}_path ${bin})
    set_property(GLOBAL PROPERTY velmora_guest_${name}_load ${G_LOAD})
endfunction()
