# The host programs carry none of the C++ library's runtime: no streams or locales, no strings of
# its own, no exception support. Run with -P, NM and PROGRAMS (the built, unstripped programs).
set(runtime_parts
    "std::locale" "std::ios_base" "std::basic_ios" "std::basic_ostream" "std::basic_istream"
    "std::basic_streambuf" "std::basic_filebuf" "std::__cxx11::basic_string" "std::string"
    "__cxa_throw" "__cxa_begin_catch" "__gxx_personality_v0" "std::terminate" "__cxa_demangle"
    "_Unwind_RaiseException" "operator new")
set(failures)
foreach(program IN LISTS PROGRAMS)
    execute_process(COMMAND ${NM} -C ${program} RESULT_VARIABLE result OUTPUT_VARIABLE symbols
                    ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} ${program} failed: ${errors}")
    endif()
    # The symbol table must be there to be read, or no absence would mean anything.
    if(NOT symbols MATCHES "program_entry")
        message(FATAL_ERROR "${program}: no symbol table to look in (is it stripped?)")
    endif()
    foreach(part IN LISTS runtime_parts)
        string(FIND "${symbols}" "${part}" at)
        if(NOT at EQUAL -1)
            list(APPEND failures "${program}: ${part}")
        endif()
    endforeach()
endforeach()
if(failures)
    list(JOIN failures "\n  " listed)
    message(FATAL_ERROR "C++ library runtime linked in:\n  ${listed}")
endif()
list(LENGTH PROGRAMS count)
message("none of the C++ library's runtime in the ${count} host programs")
