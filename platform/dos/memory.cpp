// Memory by segment and offset, reached through FS: GCC's code never uses FS, so loading it
// disturbs nothing the compiler relies on.
#include "dos_services.h"

namespace dos {
namespace {

// The offset as an address register: the upper half must be zero in real mode.
uint32_t address_register(uint16_t offset) { return offset; }

} // namespace

uint8_t peek_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("mov %1, %%fs\n\t"
                 "movb %%fs:(%2), %0"
                 : "=q"(value)
                 : "rm"(segment), "r"(address_register(offset))
                 : "memory");
    return value;
}

uint16_t peek_word(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("mov %1, %%fs\n\t"
                 "movw %%fs:(%2), %0"
                 : "=r"(value)
                 : "rm"(segment), "r"(address_register(offset))
                 : "memory");
    return value;
}

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("mov %0, %%fs\n\t"
                 "movw %2, %%fs:(%1)"
                 :
                 : "rm"(segment), "r"(address_register(offset)), "r"(value)
                 : "memory");
}

FarAddress far_address_of(const void* object, uint16_t) {
    uint16_t data_segment;
    asm("mov %%ds, %0" : "=r"(data_segment));
    return {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object)), data_segment};
}

} // namespace dos
