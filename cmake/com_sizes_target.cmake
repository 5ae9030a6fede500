# com_sizes: each DOS build's .COM sizes against the budgets its programs declare, and the test of
# each build that holds them. Included by a host build after cmake/dos_trees.cmake.
if(NOT TARGET dos_programs)
    return()
endif()

# Sets ${result} to the command that measures one DOS build against its budgets, with the
# further -D arguments in ${ARGN}.
function(com_sizes_command result build)
    set(budgets "")
    foreach(program IN LISTS DOS_PROGRAMS)
        get_target_property(dos_name ${program} DOS_NAME)
        get_target_property(budget ${program} DOS_BUDGET_${build})
        list(APPEND budgets ${dos_name}=${budget})
    endforeach()
    # One command-line argument: the script takes the list with commas.
    string(REPLACE ";" "," budgets "${budgets}")
    set(${result} ${CMAKE_COMMAND} -DBUILD_NAME=${build} -DCOM_DIR=${${build}_com_dir}
                  -DBUDGETS=${budgets} ${ARGN} -P ${PROJECT_SOURCE_DIR}/cmake/com_sizes.cmake
        PARENT_SCOPE)
endfunction()

set(size_commands "")
foreach(build dos8086 dos386)
    if(TARGET ${build}_programs)
        com_sizes_command(command ${build})
        list(APPEND size_commands COMMAND ${command})
    endif()
endforeach()
add_custom_target(com_sizes ${size_commands} DEPENDS dos_programs VERBATIM)
