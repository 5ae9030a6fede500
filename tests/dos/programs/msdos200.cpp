// MSDOS200.COM: a resident helper that makes the running kernel answer as MS-DOS 2.00 (OEM number
// FFh) was measured to answer. 21h/30h gives version 2.00, OEM number FFh and user number 0.
// 21h/3800h writes 8 bytes at DS:DX and no more: the date format word 0, then "$", "," and ".",
// each followed by a NUL. 21h/3801h answers AX = 0001h with the carry set. 21h/36h answers
// AX = FFFFh, as for an invalid drive. Each answer but 3801h's leaves every other register and
// every flag, the carry among them, as the caller had them at the INT. Every other call goes on
// to DOS. ON and OFF as resident_8086.h says.
#include "resident_8086.h"

asm(RESIDENT_8086_START(0xFB) R"(
    .set record_size, record_end - record
    .set carry_flag, 1
answer:
    cmp $0x30, %ah
    jne .Lnot_version
    mov $0x0002, %ax
    mov $0xFF00, %bx
    xor %cx, %cx
    iret
.Lnot_version:
    cmp $0x36, %ah
    jne .Lnot_free_space
    mov $0xFFFF, %ax
    iret
.Lnot_free_space:
    cmp $0x3801, %ax
    jne .Lnot_set_country
    mov $0x0001, %ax
    push %bp
    mov %sp, %bp
    orw $carry_flag, 6(%bp)
    pop %bp
    iret
.Lnot_set_country:
    cmp $0x3800, %ax
    jne pass_on
)" RESIDENT_8086_COPY_TO_CALLER(record, record_size) R"(
    iret
record:
    .word 0
    .ascii "$\0,\0.\0"
record_end:
)" RESIDENT_8086_INSTALL("MSDOS200"));
