/* A .COM image: loaded at offset 0100h of its segment, code first, start-up at its first byte. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : { *(SORT_BY_ALIGNMENT(.rodata) SORT_BY_ALIGNMENT(.rodata.*)) }
    .data : { *(.data .data.*) }

    /* Start-up runs no constructors or destructors, so there must be none; kept from garbage
       collection so that the check sees them. */
    .init_array : {
        KEEP(*(.preinit_array .init_array .init_array.* .ctors .ctors.*))
        KEEP(*(.fini_array .fini_array.* .dtors .dtors.*))
    }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported: start-up would not run them")

    /* DOS leaves memory past the file as it was; start-up zeroes this range. */
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    __bss_size = __bss_end - __bss_start;
    ASSERT(__bss_end <= 0xF000, "the program and its storage leave too little room for the stack")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
