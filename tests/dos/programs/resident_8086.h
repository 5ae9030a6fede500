// The frame of the resident INT 21h helpers in 8086 code, which the 8086 machine runs as well:
// their handler's start, which answers the helper's private call and passes every call on while
// disarmed, and the installer, which reads the command line:
//
//   NAME ON    installs the helper (first run, stays resident) or arms it again
//   NAME OFF   disarms it, so that a program can run unharmed
//
// Return code 0, or 1 for OFF with no helper resident, 2 for any other command line. The private
// call is AH = the helper's own function number, AL = 1 arm or 0 disarm, BX = "HK"; the resident
// handler answers BX = "OK".
//
// A helper is one asm() of RESIDENT_8086_START, its own code from the label answer, reached with
// the helper armed and the caller's registers and flags as they came, then RESIDENT_8086_INSTALL.
// RESIDENT_8086_COPY_TO_CALLER writes a record of its own where the caller asked. Its code ends
// each call with IRET, or passes it on with "jmp pass_on". A helper that defines
// report_after_call has it called after the message of ON or OFF when it was resident. GCC
// assembles it all, held to the 8086's instructions.
#pragma once

#define RESIDENT_8086_START(private_function)                                                      \
    ".pushsection .text.start, \"ax\", @progbits\n"                                                \
    ".code16\n"                                                                                    \
    ".arch i8086\n"                                                                                \
    ".globl _start\n"                                                                              \
    ".set private_function, " #private_function "\n"                                               \
    ".set question, 0x484B\n"                                                                      \
    ".set reply, 0x4F4B\n"                                                                         \
    "_start:\n"                                                                                    \
    "    jmp install\n"                                                                            \
    "old_vector:\n"                                                                                \
    "    .word 0, 0\n"                                                                             \
    "armed:\n"                                                                                     \
    "    .byte 0\n"                                                                                \
    "handler:\n"                                                                                   \
    "    cmp $private_function, %ah\n"                                                             \
    "    jne .Lnot_private\n"                                                                      \
    "    cmp $question, %bx\n"                                                                     \
    "    jne .Lnot_private\n"                                                                      \
    "    mov %al, %cs:armed\n"                                                                     \
    "    mov $reply, %bx\n"                                                                        \
    "    iret\n"                                                                                   \
    ".Lnot_private:\n"                                                                             \
    "    cmpb $0, %cs:armed\n"                                                                     \
    "    jne answer\n"                                                                             \
    "pass_on:\n"                                                                                   \
    "    ljmp *%cs:old_vector\n"

// Copies the record at the label given, its size in bytes given too, to the caller's DS:DX. Every
// register is kept; the direction flag is left clear.
#define RESIDENT_8086_COPY_TO_CALLER(record, size)                                                 \
    "    push %es\n"                                                                               \
    "    push %di\n"                                                                               \
    "    push %si\n"                                                                               \
    "    push %cx\n"                                                                               \
    "    push %ds\n"                                                                               \
    "    push %ds\n"                                                                               \
    "    pop %es\n"                                                                                \
    "    mov %dx, %di\n"                                                                           \
    "    push %cs\n"                                                                               \
    "    pop %ds\n"                                                                                \
    "    mov $" #record ", %si\n"                                                                  \
    "    mov $" #size ", %cx\n"                                                                    \
    "    cld\n"                                                                                    \
    "    rep movsb\n"                                                                              \
    "    pop %ds\n"                                                                                \
    "    pop %cx\n"                                                                                \
    "    pop %si\n"                                                                                \
    "    pop %di\n"                                                                                \
    "    pop %es\n"

// Everything from install on is freed when the helper stays resident.
#define RESIDENT_8086_INSTALL(name)                                                                \
    ".set resident_paragraphs, (install - _start + 0x100 + 15) / 16\n"                            \
    "install:\n"                                                                                   \
    "    mov $0x81, %si\n"                                                                         \
    ".Lblank:\n"                                                                                   \
    "    lodsb\n"                                                                                  \
    "    cmp $' ', %al\n"                                                                          \
    "    je .Lblank\n"                                                                             \
    "    and $0xDF, %al\n"                                                                         \
    "    cmp $'O', %al\n"                                                                          \
    "    jne .Lusage\n"                                                                            \
    "    lodsb\n"                                                                                  \
    "    and $0xDF, %al\n"                                                                         \
    "    mov $1, %cl\n"                                                                            \
    "    cmp $'N', %al\n"                                                                          \
    "    je .Lcall\n"                                                                              \
    "    mov $0, %cl\n"                                                                            \
    "    cmp $'F', %al\n"                                                                          \
    "    jne .Lusage\n"                                                                            \
    ".Lcall:\n"                                                                                    \
    "    mov $private_function, %ah\n"                                                             \
    "    mov %cl, %al\n"                                                                           \
    "    mov $question, %bx\n"                                                                     \
    "    int $0x21\n"                                                                              \
    "    cmp $reply, %bx\n"                                                                        \
    "    jne .Lnot_resident\n"                                                                     \
    "    mov $armed_text, %dx\n"                                                                   \
    "    test %cl, %cl\n"                                                                          \
    "    jnz .Lsay\n"                                                                              \
    "    mov $disarmed_text, %dx\n"                                                                \
    ".Lsay:\n"                                                                                     \
    "    mov $0x09, %ah\n"                                                                         \
    "    int $0x21\n"                                                                              \
    ".ifdef report_after_call\n"                                                                   \
    "    call report_after_call\n"                                                                 \
    ".endif\n"                                                                                     \
    "    mov $0x4C00, %ax\n"                                                                       \
    "    int $0x21\n"                                                                              \
    ".Lnot_resident:\n"                                                                            \
    "    test %cl, %cl\n"                                                                          \
    "    jnz .Linstall\n"                                                                          \
    "    mov $not_resident_text, %dx\n"                                                            \
    "    mov $0x09, %ah\n"                                                                         \
    "    int $0x21\n"                                                                              \
    "    mov $0x4C01, %ax\n"                                                                       \
    "    int $0x21\n"                                                                              \
    ".Linstall:\n"                                                                                 \
    /* INT 21h/AX=3521h: the vector to chain to */                                                 \
    "    mov $0x3521, %ax\n"                                                                       \
    "    int $0x21\n"                                                                              \
    "    mov %bx, old_vector\n"                                                                    \
    "    mov %es, old_vector + 2\n"                                                                \
    "    push %ds\n"                                                                               \
    "    pop %es\n"                                                                                \
    "    mov %cl, armed\n"                                                                         \
    /* INT 21h/AX=2521h */                                                                         \
    "    mov $0x2521, %ax\n"                                                                       \
    "    mov $handler, %dx\n"                                                                      \
    "    int $0x21\n"                                                                              \
    /* INT 21h/AH=49h: the environment is not needed any more */                                   \
    "    mov 0x2C, %es\n"                                                                          \
    "    mov $0x49, %ah\n"                                                                         \
    "    int $0x21\n"                                                                              \
    "    push %ds\n"                                                                               \
    "    pop %es\n"                                                                                \
    "    mov $installed_text, %dx\n"                                                               \
    "    mov $0x09, %ah\n"                                                                         \
    "    int $0x21\n"                                                                              \
    /* INT 21h/AH=3Eh on the five standard handles: a resident program keeps its files open, */    \
    /* and a redirected output would never be complete. */                                         \
    "    xor %bx, %bx\n"                                                                           \
    ".Lclose:\n"                                                                                   \
    "    mov $0x3E, %ah\n"                                                                         \
    "    int $0x21\n"                                                                              \
    "    inc %bx\n"                                                                                \
    "    cmp $5, %bx\n"                                                                            \
    "    jne .Lclose\n"                                                                            \
    /* INT 21h/AH=31h: stay resident with the handler */                                           \
    "    mov $resident_paragraphs, %dx\n"                                                          \
    "    mov $0x3100, %ax\n"                                                                       \
    "    int $0x21\n"                                                                              \
    ".Lusage:\n"                                                                                   \
    "    mov $usage_text, %dx\n"                                                                   \
    "    mov $0x09, %ah\n"                                                                         \
    "    int $0x21\n"                                                                              \
    "    mov $0x4C02, %ax\n"                                                                       \
    "    int $0x21\n"                                                                              \
    "installed_text:\n"                                                                            \
    "    .ascii \"" name " installed and armed\\r\\n$\"\n"                                         \
    "armed_text:\n"                                                                                \
    "    .ascii \"" name " armed\\r\\n$\"\n"                                                       \
    "disarmed_text:\n"                                                                             \
    "    .ascii \"" name " disarmed\\r\\n$\"\n"                                                    \
    "not_resident_text:\n"                                                                         \
    "    .ascii \"" name " not resident\\r\\n$\"\n"                                                \
    "usage_text:\n"                                                                                \
    "    .ascii \"usage: " name " ON|OFF\\r\\n$\"\n"                                               \
    ".arch default\n"                                                                              \
    ".code16gcc\n"                                                                                 \
    ".popsection\n"
