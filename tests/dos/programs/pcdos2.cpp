// PCDOS2.COM: a resident helper that makes the running kernel answer the report's two version-bound
// calls as PC DOS 2.10 does: 21h/30h gives version 2.10, OEM number 00h and user number 0, and
// 21h/3800h fills PC DOS 2.x's own 32-byte record (date format, then the currency symbol and the
// thousands and decimal separators, 2 bytes each, then 24 reserved bytes, here all 'X') and
// clears the carry. Every other call goes on to DOS. ON and OFF as resident_8086.h says.
#include "resident_8086.h"

asm(RESIDENT_8086_START(0xF8) R"(
    .set record_size, record_end - record
answer:
    cmp $0x30, %ah
    jne .Lnot_version
    mov $0x0A02, %ax
    xor %bx, %bx
    xor %cx, %cx
    iret
.Lnot_version:
    cmp $0x3800, %ax
    jne pass_on
    pushf
)" RESIDENT_8086_COPY_TO_CALLER(record, record_size) R"(
    popf
    clc
    lret $2
record:
    .word 1
    .ascii "F\0.\0,\0"
    .fill 24, 1, 'X'
record_end:
)" RESIDENT_8086_INSTALL("PCDOS2"));
