// What the test helpers need of DOS, written apart from the backend under test so that a fault
// there cannot hide in both the report and the answers it is checked against. Built by GCC for
// the 386 and by Open Watcom for the 8086, so it is written in the C++ both take (about C++98).
// For the same reason the helpers write DOS's and the BIOS's numbers themselves, on purpose,
// rather than take the names of platform/dos_values.h.
#pragma once

#include <stdint.h>

namespace helper {

struct Registers {
    uint16_t ax, bx, cx, dx, es, flags;
};

} // namespace helper

// The machine-level primitives, spelt once for each compiler. Open Watcom takes a #pragma aux only
// at global scope, so they all live there and namespace helper wraps them.
#if defined(__WATCOMC__)

// INT 21h with AX, BX, CX, DX and SI taken from the record (SI from its es field) and the carry
// clear, as the programs ask; the answer stored back into it, ES in the es field and the flags
// last; ES is then set equal to DS again, as it was at entry.
void helper_int21(helper::Registers* registers);
#pragma aux helper_int21 = "push di"                                                               \
                           "mov ax,[di]"                                                           \
                           "mov bx,[di+2]"                                                         \
                           "mov cx,[di+4]"                                                         \
                           "mov dx,[di+6]"                                                         \
                           "mov si,[di+8]"                                                         \
                           "clc"                                                                   \
                           "int 21h"                                                               \
                           "pop di"                                                                \
                           "pushf"                                                                 \
                           "pop word ptr [di+10]"                                                  \
                           "mov [di],ax"                                                           \
                           "mov [di+2],bx"                                                         \
                           "mov [di+4],cx"                                                         \
                           "mov [di+6],dx"                                                         \
                           "mov [di+8],es"                                                         \
                           "push ds"                                                               \
                           "pop es" __parm[__di] __modify[__ax __bx __cx __dx __si __es]

uint8_t helper_peek(uint16_t segment, uint16_t offset);
#pragma aux helper_peek = "mov es,ax"                                                              \
                          "mov al,es:[bx]" __parm[__ax][__bx] __value[__al] __modify[__es]

void helper_poke(uint16_t segment, uint16_t offset, uint8_t value);
#pragma aux helper_poke = "mov es,ax"                                                              \
                          "mov es:[bx],dl" __parm[__ax][__bx][__dl] __modify[__es]

uint16_t helper_code_segment();
#pragma aux helper_code_segment = "mov ax,cs" __value[__ax]

uint16_t helper_stack_pointer();
#pragma aux helper_stack_pointer = "mov ax,sp" __value[__ax]

// wlink's end of the image's .bss.
extern "C" uint8_t end[];
inline const uint8_t* helper_storage_end() { return end; }

#else

inline void helper_int21(helper::Registers* r) {
    // The carry goes in clear; ES comes back in SI; ES is then set equal to DS again, as it was at
    // entry.
    asm volatile("clc\n\t"
                 "int $0x21\n\t"
                 "pushfw\n\t"
                 "popw %%di\n\t"
                 "mov %%es, %%si\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "+a"(r->ax), "+b"(r->bx), "+c"(r->cx), "+d"(r->dx), "+S"(r->es), "=D"(r->flags)
                 :
                 : "memory");
}

inline uint8_t helper_peek(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("mov %1, %%gs\n\tmovb %%gs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(uint32_t{offset})
                 : "memory");
    return value;
}

inline void helper_poke(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("mov %0, %%gs\n\tmovb %2, %%gs:(%1)"
                 :
                 : "r"(segment), "r"(uint32_t{offset}), "q"(value)
                 : "memory");
}

inline uint16_t helper_code_segment() {
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

inline uint16_t helper_stack_pointer() {
    uint16_t sp;
    asm volatile("mov %%sp, %0" : "=r"(sp));
    return sp;
}

// The linker script's end of the image's .bss.
extern "C" uint8_t __bss_end[];
inline const uint8_t* helper_storage_end() { return __bss_end; }

#endif

namespace helper {

// One INT 21h with the given registers; DS:SI and DS:DX point into the helper's own segment.
inline Registers dos_call(uint16_t ax, uint16_t dx = 0, uint16_t si = 0) {
    Registers r = {ax, 0, 0, dx, si, 0};
    helper_int21(&r);
    return r;
}

inline uint8_t peek(uint16_t segment, uint16_t offset) { return helper_peek(segment, offset); }

inline void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    helper_poke(segment, offset, value);
}

inline uint16_t own_segment() { return helper_code_segment(); }

inline uint16_t stack_pointer() { return helper_stack_pointer(); }

// The first byte past the helper's storage.
inline const uint8_t* storage_end() { return helper_storage_end(); }

} // namespace helper

namespace helper {

inline uint16_t offset_of(const void* object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

// The value of a hexadecimal digit of a command line, either case; -1 for any other character.
inline int hex_digit(uint8_t character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    return -1;
}

inline void put(char character) { dos_call(0x0200, static_cast<uint8_t>(character)); }

inline void put_text(const char* text) {
    while (*text != 0) {
        put(*text++);
    }
}

inline void put_hex(uint16_t value, int digits = 4) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        put("0123456789ABCDEF"[(value >> shift) & 0xF]);
    }
}

// " XXXX": the fields of one line are separated by single spaces.
inline void put_field(uint16_t value) {
    put(' ');
    put_hex(value);
}

inline void end_line() { put_text("\r\n"); }

} // namespace helper

// Each helper's own code, called by the helpers' start-up by this C name.
extern "C" void helper_main();
