// PAUSESCR.COM: a resident helper that appends the text screen to PAUSES.TXT in the current
// directory each time a program asks DOS to read a key with echo (21h/01h), before DOS reads it:
// what a reader sees at each of the report's pauses. It writes 25 rows of the active page of the
// colour text screen (B800h), as the BIOS data area describes it, each cell a character and its
// attribute. Then the call goes on to DOS. ON and OFF as resident_8086.h says.
#include "resident_8086.h"

asm(RESIDENT_8086_START(0xFA) R"(
    .set screen_rows, 25
answer:
    cmp $0x01, %ah
    jne pass_on
    push %ax
    push %bx
    push %cx
    push %dx
    push %ds
    push %cs
    pop %ds
    /* INT 21h/AX=3D01h: the file, opened for writing, else INT 21h/AH=3Ch: created */
    mov $0x3D01, %ax
    mov $file_name, %dx
    int $0x21
    jnc .Lopened
    mov $0x3C, %ah
    xor %cx, %cx
    int $0x21
    jc .Ldone
.Lopened:
    mov %ax, %bx
    /* INT 21h/AX=4202h: to the end of the file */
    mov $0x4202, %ax
    xor %cx, %cx
    xor %dx, %dx
    int $0x21
    /* The columns from 0040:004A and the page's start from 0040:004E */
    mov $0x40, %ax
    mov %ax, %ds
    mov 0x4A, %ax
    mov $screen_rows * 2, %cx
    mul %cx
    mov %ax, %cx
    mov 0x4E, %dx
    mov $0xB800, %ax
    mov %ax, %ds
    /* INT 21h/AH=40h: the page, then INT 21h/AH=3Eh */
    mov $0x40, %ah
    int $0x21
    mov $0x3E, %ah
    int $0x21
.Ldone:
    pop %ds
    pop %dx
    pop %cx
    pop %bx
    pop %ax
    jmp pass_on
file_name:
    .asciz "PAUSES.TXT"
)" RESIDENT_8086_INSTALL("PAUSESCR"));
