# The boot sector of the data diskette. A PC that boots from the diskette by mistake shows one
# line and, at a key, tries to boot again (INT 19h), from another disk put in meanwhile. The
# format step writes the diskette's own parameters over bytes 03h to 3Dh; the code starts after
# them. Assembled for a load at 0000:7C00, where the BIOS puts a boot sector.
    .code16
    .text
    .globl _start
_start:
    jmp start
    nop
    .ascii "DOSTOOLS"
    .space 0x3E - (. - _start)
start:
    cli
    xor %ax, %ax
    mov %ax, %ds
    mov %ax, %ss
    mov $0x7C00, %sp
    sti
    cld
    mov $message, %si
next_character:
    lodsb
    test %al, %al
    jz wait_for_key
    mov $0x0E, %ah     # INT 10h/0Eh: write a character as a teletype does
    mov $0x0007, %bx   # page 0, light grey for graphics modes
    int $0x10
    jmp next_character
wait_for_key:
    xor %ah, %ah       # INT 16h/00h: wait for a key
    int $0x16
    int $0x19          # the BIOS's bootstrap: the boot again
message:
    .ascii "DOS tools data disk, not a system disk. Insert a system disk and press a key.\r\n\0"
    .space 510 - (. - _start)
    .byte 0x55, 0xAA
