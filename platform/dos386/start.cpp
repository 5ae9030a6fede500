// Start-up of every .COM. DOS enters at 0100h with CS = DS = ES = SS and the stack at the top of
// the segment or of the memory block, whichever is lower, but leaves memory past the file as it
// was and the upper half of ESP undefined. Everything up to the processor check must run on an
// 8086, so it is plain 16-bit code.
//
// The memory check comes first, before anything is pushed: the block DOS gave the program (up to
// the top-of-memory paragraph at PSP:0002) must hold the stack below SP, and below the stack the
// image and its .bss. The stack's reserve, STACK_RESERVE bytes, is the build's, the same for both
// real-mode backends (cmake/programs.cmake says why it is what it is); the 8086 build's start-up
// makes the same check in the same way. Failing it, or the processor check that follows, the
// message is written from a stack in the program segment prefix, which lies in the block whatever
// SP held.
#define STRINGIFY_VALUE(value) #value
#define STRINGIFY(value) STRINGIFY_VALUE(value)

asm(R"(
    .pushsection .text.start, "ax", @progbits
    .code16
    .globl _start, stack_reserve
    .set stack_reserve, )" STRINGIFY(STACK_RESERVE) R"(
_start:
    # Each check loads the message it fails with, so that every refusal goes the same way.
    mov $.Lneeds_memory_text, %dx
    # SP 0 stands for the top of the segment: the stack's highest byte is SP - 1 either way.
    mov %sp, %bx
    dec %bx
    cmp $__bss_end + stack_reserve - 1, %bx
    jb .Lrefuse
    mov $4, %cl
    shr %cl, %bx
    mov %cs, %ax
    add %bx, %ax
    cmp 0x0002, %ax
    jae .Lrefuse

    # FLAGS bits 12-15 are always set on an 8086 and always clear on a 286 in real mode; a 386
    # keeps bit 15 clear and lets some of bits 12-14 be set, so the value read back is above 0.
    mov $.Lneeds_386_text, %dx
    pushf
    mov $0x7000, %ax
    push %ax
    popf
    pushf
    pop %ax
    popf
    # Leaves AL 0 for the fill below.
    and $0xF000, %ax
    jle .Lrefuse

    movzwl %sp, %esp
    cld
    mov $__bss_start, %di
    mov $__bss_size, %cx
    rep stosb
    calll program_entry
    int $0x20

.Lrefuse:
    mov $0x0100, %sp
    mov $0x09, %ah
    int $0x21
    mov $0x4C01, %ax
    int $0x21
.Lneeds_memory_text:
    .ascii "Not enough memory for this program.\r\n$"
.Lneeds_386_text:
    .ascii "This program needs a 386 or later processor.\r\n$"

    .code16gcc
    .popsection
)");
