// What the test helpers need of DOS, written apart from the backend under test so that a fault
// there cannot hide in both the report and the answers it is checked against.
#pragma once

#include <stdint.h>

namespace helper {

struct Registers {
    uint16_t ax, bx, cx, dx, es, flags;
};

// One INT 21h with the given registers; DS:SI and DS:DX point into the helper's own segment.
inline Registers dos_call(uint16_t ax, uint16_t dx = 0, uint16_t si = 0) {
    Registers r{ax, 0, 0, dx, si, 0};
    // ES comes back in SI; ES is then set equal to DS again, as it was at entry.
    asm volatile("int $0x21\n\t"
                 "pushfw\n\t"
                 "popw %%di\n\t"
                 "mov %%es, %%si\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.es), "=D"(r.flags)
                 :
                 : "memory");
    return r;
}

inline uint16_t offset_of(const void* object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

inline uint8_t peek(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("mov %1, %%gs\n\tmovb %%gs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(uint32_t{offset})
                 : "memory");
    return value;
}

inline void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("mov %0, %%gs\n\tmovb %2, %%gs:(%1)"
                 :
                 : "r"(segment), "r"(uint32_t{offset}), "q"(value)
                 : "memory");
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

inline uint16_t own_segment() {
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

inline void put(char character) { dos_call(0x0200, static_cast<uint8_t>(character)); }

inline void put_text(const char* text) {
    while (*text != 0) {
        put(*text++);
    }
}

inline void put_hex(uint16_t value, int digits = 4) {
    constexpr char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        put(hex[(value >> shift) & 0xF]);
    }
}

// " XXXX": the fields of one line are separated by single spaces.
inline void put_field(uint16_t value) {
    put(' ');
    put_hex(value);
}

inline void end_line() { put_text("\r\n"); }

} // namespace helper

// Each helper's own code, called by the helpers' start-up.
void helper_main();
