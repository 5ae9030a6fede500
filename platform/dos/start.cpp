// Start-up of every .COM. DOS enters at 0100h with CS = DS = ES = SS and the stack at the top of
// the segment, but leaves memory past the file as it was and the upper half of ESP undefined.
// Everything up to the processor check must run on an 8086, so it is plain 16-bit code.
asm(R"(
    .pushsection .text.start, "ax", @progbits
    .code16
    .globl _start
_start:
    # An 8086 keeps FLAGS bits 12-15 set, a 286 in real mode keeps bits 12-14 clear.
    pushf
    pop %bx
    mov %bx, %ax
    and $0x0FFF, %ax
    push %ax
    popf
    pushf
    pop %ax
    and $0xF000, %ax
    cmp $0xF000, %ax
    je .Lneeds_386
    mov %bx, %ax
    or $0x7000, %ax
    push %ax
    popf
    pushf
    pop %ax
    push %bx
    popf
    test $0x7000, %ax
    jz .Lneeds_386

    movzwl %sp, %esp
    cld
    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb
    calll _Z13program_entryv
    mov $0x4C00, %ax
    int $0x21

.Lneeds_386:
    mov $.Lneeds_386_text, %dx
    mov $0x09, %ah
    int $0x21
    mov $0x4C01, %ax
    int $0x21
.Lneeds_386_text:
    .ascii "This program needs a 386 or later processor.\r\n$"

    .code16gcc
    .popsection
)");
