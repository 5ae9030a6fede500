// DOS1.COM: a resident helper that makes the running kernel answer the version call, 21h/30h, as
// DOS 1 does, which lacks it: AL = 00h and every other register as the caller had it. It then
// counts the calls that the program which asked makes of the functions DOS 1 lacks, those above
// 2Eh, and passes them on to DOS, so that a program that makes one still ends. It tells that
// program by the code segment it calls from, until the next EXEC. Every other call goes on to DOS.
// ON and OFF as resident_8086.h says; each then writes the count so far, "lacking calls NNNN" in
// hexadecimal.
#include "resident_8086.h"

asm(RESIDENT_8086_START(0xF7) R"(
    .set last_dos1_function, 0x2E
answer:
    cmp $last_dos1_function, %ah
    jbe pass_on
    push %bp
    mov %sp, %bp
    push %bx
    # The caller's CS, in the frame of its INT.
    mov 4(%bp), %bx
    cmp $0x30, %ah
    jne .Lnot_version
    mov %bx, %cs:asking_segment
    pop %bx
    pop %bp
    mov $0, %al
    iret
.Lnot_version:
    cmp %cs:asking_segment, %bx
    jne .Lcounted
    incw %cs:lacking_calls
.Lcounted:
    # EXEC starts another program, which DOS may load at the segment of the one that asked.
    cmp $0x4B, %ah
    jne .Lnot_asking
    movw $0, %cs:asking_segment
.Lnot_asking:
    pop %bx
    pop %bp
    jmp pass_on
asking_segment:
    .word 0
lacking_calls:
    .word 0

# Run by the installer after ON or OFF reached the resident copy, whose count it reads.
report_after_call:
    # INT 21h/AX=3521h: ES is the resident copy's segment.
    mov $0x3521, %ax
    int $0x21
    mov %es:lacking_calls, %bx
    push %ds
    pop %es
    mov $lacking_text, %dx
    mov $0x09, %ah
    int $0x21
    mov $4, %si
.Ldigit:
    mov $4, %cl
    rol %cl, %bx
    mov %bl, %dl
    and $0x0F, %dl
    add $'0', %dl
    cmp $'9', %dl
    jbe .Lput
    add $'A' - '9' - 1, %dl
.Lput:
    mov $0x02, %ah
    int $0x21
    dec %si
    jnz .Ldigit
    mov $line_end_text, %dx
    mov $0x09, %ah
    int $0x21
    ret
lacking_text:
    .ascii "lacking calls $"
line_end_text:
    .ascii "\r\n$"
)" RESIDENT_8086_INSTALL("DOS1"));
