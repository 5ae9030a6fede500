// Memory by segment and offset, reached through FS: GCC's code never uses FS, so loading it
// disturbs nothing the compiler relies on. A constant offset goes into the instruction itself;
// any other goes in BX, the register 16-bit addressing takes without a prefix byte.
#include "dos_services.h"

namespace dos {

uint8_t peek_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    if (__builtin_constant_p(offset)) {
        asm volatile("mov %1, %%fs\n\t"
                     "movb %%fs:%c2, %0"
                     : "=q"(value)
                     : "rm"(segment), "i"(offset)
                     : "memory");
    } else {
        asm volatile("mov %1, %%fs\n\t"
                     "movb %%fs:(%2), %0"
                     : "=q"(value)
                     : "rm"(segment), "b"(offset)
                     : "memory");
    }
    return value;
}

uint16_t peek_word(uint16_t segment, uint16_t offset) {
    uint16_t value;
    if (__builtin_constant_p(offset)) {
        asm volatile("mov %1, %%fs\n\t"
                     "movw %%fs:%c2, %0"
                     : "=r"(value)
                     : "rm"(segment), "i"(offset)
                     : "memory");
    } else {
        asm volatile("mov %1, %%fs\n\t"
                     "movw %%fs:(%2), %0"
                     : "=r"(value)
                     : "rm"(segment), "b"(offset)
                     : "memory");
    }
    return value;
}

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    if (__builtin_constant_p(offset)) {
        asm volatile("mov %0, %%fs\n\t"
                     "movw %2, %%fs:%c1"
                     :
                     : "rm"(segment), "i"(offset), "r"(value)
                     : "memory");
    } else {
        asm volatile("mov %0, %%fs\n\t"
                     "movw %2, %%fs:(%1)"
                     :
                     : "rm"(segment), "b"(offset), "r"(value)
                     : "memory");
    }
}

FarAddress far_address_of(const void* object, uint16_t) {
    uint16_t data_segment;
    asm("mov %%ds, %0" : "=r"(data_segment));
    return {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object)), data_segment};
}

} // namespace dos
