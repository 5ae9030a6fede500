// Start-up of every .COM. DOS enters at 0100h with CS = DS = ES = SS, but leaves memory past the
// file as it was and the upper half of ESP undefined. Everything up to the processor check must
// run on an 8086 and on DOS 1, so it is plain 16-bit code that makes no DOS call but 30h, 09h and
// INT 20h before it knows the version.
//
// The stack comes first, before anything is pushed. DOS puts it at the top of the segment or of
// the memory block, but DOSBox puts it at the top of the segment in a block of less than 64 KB
// too. So a stack whose highest byte, SP - 1, lies past the block (up to the top-of-memory
// paragraph at PSP:0002) moves to the top of the block. SP 0 stands for the top of the segment,
// and a block of 64 KB or more keeps the stack DOS gave. The block must then hold the stack's
// reserve below SP, and below the stack the image and its .bss. The reserve, STACK_RESERVE bytes,
// is the build's, the same for both real-mode backends (cmake/programs.cmake says why it is what
// it is); the 8086 build's start-up does the same in the same way. A block too small for that
// gets a stack in the program segment prefix instead, which lies in the block whatever SP held,
// and the program refuses once it knows the version.
//
// Every start-up text lies here, at the start of the image, so that a refusal is whole even when
// DOS loaded only part of the file into too small a block, as FreeDOS does. DOS 1 has neither
// handles nor return codes: there each program writes that it needs DOS 2 through 21h/09h and ends
// through INT 20h, whatever else it lacks. On DOS 2 and later the memory and processor refusals go
// to standard error with return code 1, where the programs' other refusals go.
#define STRINGIFY_VALUE(value) #value
#define STRINGIFY(value) STRINGIFY_VALUE(value)

asm(R"(
    .pushsection .text.start, "ax", @progbits
    .code16
    .globl _start, stack_reserve, write_text_and_end, write_refusal_and_end
    .set stack_reserve, )" STRINGIFY(STACK_RESERVE) R"(
_start:
    # BX: the paragraph of the stack's highest byte; AX: the block's paragraphs.
    mov %sp, %bx
    dec %bx
    mov $4, %cl
    shr %cl, %bx
    mov 0x0002, %ax
    mov %cs, %si
    sub %si, %ax
    cmp %ax, %bx
    jb .Lstack_in_block
    shl %cl, %ax
    xchg %ax, %sp
.Lstack_in_block:
    # SI: FFFFh when the block is too small, 0 when it fits; DOS keeps SI across its calls.
    mov %sp, %ax
    dec %ax
    cmp $__bss_end + stack_reserve - 1, %ax
    sbb %si, %si
    jae .Lblock_fits
    mov $0x0100, %sp
.Lblock_fits:

    # INT 21h/AH=30h, which DOS 1 does not know: it answers AL 0.
    mov $0x30, %ah
    int $0x21
    mov $.Lneeds_text, %dx
    test %al, %al
    jz write_text_and_end

    # The processor check comes before the memory refusal, as DX holds the start of its text.
    # FLAGS bits 12-15 are always set on an 8086 and always clear on a 286 in real mode; a 386
    # keeps bit 15 clear and lets some of bits 12-14 be set, so the value read back is above 0.
    pushf
    mov $0x7000, %ax
    push %ax
    popf
    pushf
    pop %ax
    popf
    # Leaves AL 0 for the fill below.
    and $0xF000, %ax
    jle .Lneeds_386

    mov $.Lno_memory_text, %dx
    mov $.Lno_memory_end - .Lno_memory_text, %cx
    inc %si
    jz write_refusal_and_end

    movzwl %sp, %esp
    cld
    mov $__bss_start, %di
    mov $__bss_size, %cx
    rep stosb
    jmp program_entry

# The processor refusal shares its start, at DX, with the version's.
.Lneeds_386:
    mov $.Lneeds_dos2_text - .Lneeds_text, %cx
    mov $2, %bx
    mov $0x40, %ah
    int $0x21
    mov $.Lneeds_386_text, %dx
    # DOS keeps CX, so its high byte is still 0.
    mov $.Lneeds_386_end - .Lneeds_386_text, %cl
# CX bytes at DX to standard error, then return code 1: the start-up's refusals on DOS 2 and
# later, and the programs' own, through dos::end_with_error.
write_refusal_and_end:
    mov $2, %bx
    mov $0x40, %ah
    int $0x21
    mov $0x4C01, %ax
    int $0x21
# The text at DX up to its '$', then the end: the refusal on DOS 1, and the programs' help through
# dos::end_with_text.
write_text_and_end:
    mov $0x09, %ah
    int $0x21
    int $0x20

.Lno_memory_text:
    .ascii "Not enough memory for this program.\r\n"
.Lno_memory_end:
.Lneeds_text:
    .ascii "This program needs "
.Lneeds_dos2_text:
    .ascii "DOS 2.0 or later.\r\n$"
.Lneeds_386_text:
    .ascii "a 386 or later processor.\r\n"
.Lneeds_386_end:

    .code16gcc
    .popsection
)");
