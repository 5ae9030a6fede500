// The DOS calls behind dos_services.h, one function a call. A .COM runs with CS = DS = ES = SS,
// so the program's pointers are offsets in DS; GCC's 16-bit code relies on ES = DS as well, and
// every call that hands back a segment in ES restores it.
#include "dos_services.h"

namespace dos {
namespace {

uint16_t offset_of(const void* object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

uint8_t low_byte(uint16_t value) { return static_cast<uint8_t>(value); }
uint8_t high_byte(uint16_t value) { return static_cast<uint8_t>(value >> 8); }

} // namespace

// The CS of a .COM is its program segment prefix.
uint16_t entry_psp_segment() {
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

// INT 21h/AH=02h
void display_char(uint8_t character) {
    uint16_t ax = 0x0200;
    asm volatile("int $0x21" : "+a"(ax) : "d"(uint16_t{character}));
}

// INT 21h/AH=09h
void display_string(const char* text) {
    uint16_t ax = 0x0900;
    asm volatile("int $0x21" : "+a"(ax) : "d"(offset_of(text)) : "memory");
}

// INT 21h/AH=01h
uint8_t read_key_echo() {
    uint16_t ax = 0x0100;
    asm volatile("int $0x21" : "+a"(ax));
    return low_byte(ax);
}

// INT 21h/AH=19h
uint8_t get_default_drive() {
    uint16_t ax = 0x1900;
    asm volatile("int $0x21" : "+a"(ax));
    return low_byte(ax);
}

// INT 21h/AH=0Eh
uint8_t set_default_drive(uint8_t drive) {
    uint16_t ax = 0x0E00;
    asm volatile("int $0x21" : "+a"(ax) : "d"(uint16_t{drive}));
    return low_byte(ax);
}

// INT 21h/AH=47h
bool get_current_directory(uint8_t drive, uint8_t (&buffer)[directory_buffer_size]) {
    uint16_t ax = 0x4700;
    bool refused;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(refused)
                 : "d"(uint16_t{drive}), "S"(offset_of(buffer))
                 : "memory");
    return !refused;
}

// INT 21h/AH=36h
DiskFreeSpace get_disk_free_space() {
    DiskFreeSpace space;
    asm volatile("int $0x21"
                 : "=a"(space.sectors_per_cluster), "=b"(space.available_clusters),
                   "=c"(space.bytes_per_sector), "=d"(space.total_clusters)
                 : "a"(uint16_t{0x3600}), "d"(uint16_t{0}));
    return space;
}

// INT 21h/AH=54h
uint8_t get_verify_flag() {
    uint16_t ax = 0x5400;
    asm volatile("int $0x21" : "+a"(ax));
    return low_byte(ax);
}

// INT 21h/AH=2Ah
Date get_date() {
    uint16_t ax = 0x2A00;
    uint16_t cx;
    uint16_t dx;
    asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
    return {cx, high_byte(dx), low_byte(dx), low_byte(ax)};
}

// INT 21h/AH=2Ch
Time get_time() {
    uint16_t ax = 0x2C00;
    uint16_t cx;
    uint16_t dx;
    asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
    return {high_byte(cx), low_byte(cx), high_byte(dx), low_byte(dx)};
}

// INT 21h/AH=30h
DosVersion get_version() {
    uint16_t ax = 0x3000;
    uint16_t bx;
    uint16_t cx;
    asm volatile("int $0x21" : "+a"(ax), "=b"(bx), "=c"(cx));
    return {low_byte(ax), high_byte(ax), high_byte(bx), low_byte(bx), cx};
}

// INT 21h/AX=3300h
uint8_t get_break_flag() {
    uint16_t ax = 0x3300;
    uint16_t dx;
    asm volatile("int $0x21" : "+a"(ax), "=d"(dx));
    return low_byte(dx);
}

// INT 21h/AH=35h
FarAddress get_interrupt_vector(uint8_t number) {
    FarAddress address;
    uint16_t ax = static_cast<uint16_t>(0x3500 | number);
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "mov %%es, %0\n\t"
                 "popw %%es"
                 : "=a"(address.segment), "=b"(address.offset)
                 : "a"(ax));
    return address;
}

// INT 21h/AX=3800h
bool get_country_info(uint8_t (&buffer)[country_info_size]) {
    uint16_t ax = 0x3800;
    bool refused;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(refused)
                 : "d"(offset_of(buffer))
                 : "bx", "memory");
    return !refused;
}

// INT 21h/AH=4Ch
void end_program(uint8_t return_code) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | return_code)));
    __builtin_unreachable();
}

// INT 20h
void terminate_program() {
    asm volatile("int $0x20");
    __builtin_unreachable();
}

} // namespace dos
