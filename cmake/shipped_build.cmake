# The build that the install and the distribution files ship, and what their notes say of it and
# of its programs. Included by a host build after cmake/dos_trees.cmake.
if(NOT TARGET dos_programs)
    return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/wrap_text.cmake)

if(DOS8086_BUILT)
    set(DOS_SHIPPED_BUILD dos8086)
else()
    set(DOS_SHIPPED_BUILD dos386)
endif()
set(dos_com_dir ${${DOS_SHIPPED_BUILD}_com_dir})
list(TRANSFORM dos_program_files PREPEND "${dos_com_dir}/" OUTPUT_VARIABLE dos_com_files)

# Every test bed runs the shipped build; the 8086 machine, which only a user can install, is not
# claimed. README.TXT, the manual pages and the Debian package's description take the beds, and
# what is only expected, from here.
set(DOS_TESTED_ON "DOSBox, where a swap reaches the BIOS and the programs that read the table \
but not DOSBox's own COM1 and COM2 devices, which drive its ports directly; and on FreeDOS and \
Enhanced DR-DOS under QEMU (SeaBIOS), under Bochs (its own BIOS) and under the v86 emulator \
(SeaBIOS)")
set(DOS_EXPECTED_ON "MS-DOS, PC DOS and other DOS versions from 2.0 on, and on real PCs")
set(dos_testing "The DOS programs were tested on ${DOS_TESTED_ON}. They are expected to work on \
${DOS_EXPECTED_ON}, which were not tested.")
if(DOS_SHIPPED_BUILD STREQUAL "dos8086")
    set(DOS_RUNS_ON "any PC from the 8088 on")
    set(build_sentence "It is the 8086 build, which runs on every PC from the 8088 on: its code is \
checked to hold 8086 instructions only.")
    set(build_note "These are the programs of the 8086 build: their code is checked to hold 8086 \
instructions only.")
    set(DOS_PROCESSOR_ITEM "")
    set(cannot_run "too little memory")
else()
    set(DOS_RUNS_ON "a PC with a 386 or later")
    set(build_sentence "It is the 386 build, made where Open Watcom was not at hand: it needs a 386 \
or later, and on an older processor it writes one line saying so and ends with code 1.")
    set(build_note "These are the programs of the 386 build.")
    # Lines of README.TXT, which has CR LF line ends.
    string(CONCAT DOS_PROCESSOR_ITEM
           "- Processor. This is the 386 build: the programs need a 386 or later. On\r\n"
           "  an older processor each one writes \"This program needs a 386 or later\r\n"
           "  processor.\" on the screen and ends, having done nothing else.\r\n")
    set(cannot_run "too little memory, or a processor older than the 386")
endif()
# The manual pages' sentences, which troff fills; the note of README.TXT, wrapped for it, and of
# the Debian package's description, which wraps it there.
set(DOS_BUILD_SENTENCE "${build_sentence} ${dos_testing}")
set(DOS_EXIT_SENTENCE "The DOS program returns 0, or 1 when it refuses an argument or cannot run: \
${cannot_run}.")
set(DOS_BUILD_NOTE_TEXT "${build_note} ${dos_testing}")
wrap_text(DOS_BUILD_NOTE "${DOS_BUILD_NOTE_TEXT}" 78 "" "" "\r\n")
string(APPEND DOS_BUILD_NOTE "\r\n")

# README.TXT's paragraph on each program, headed by its DOS file name.
set(DOS_PROGRAM_NOTES "")
foreach(program IN LISTS DOS_PROGRAMS)
    get_target_property(dos_name ${program} DOS_NAME)
    get_target_property(description ${program} DOS_DESCRIPTION)
    set(heading "${dos_name}.COM               ")
    string(SUBSTRING "${heading}" 0 15 heading)
    wrap_text(paragraph "${description}" 78 "${heading}" "               " "\r\n")
    if(NOT DOS_PROGRAM_NOTES STREQUAL "")
        string(APPEND DOS_PROGRAM_NOTES "\r\n\r\n")
    endif()
    string(APPEND DOS_PROGRAM_NOTES "${paragraph}")
endforeach()
