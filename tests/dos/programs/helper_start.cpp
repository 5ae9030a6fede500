// Start-up of the test helpers: a 386 is taken for granted here.
asm(R"(
    .pushsection .text.start, "ax", @progbits
    .code16
    .globl _start
_start:
    movzwl %sp, %esp
    cld
    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb
    calll helper_main
    mov $0x4C00, %ax
    int $0x21
    .code16gcc
    .popsection
)");
