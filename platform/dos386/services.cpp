// The DOS calls behind dos_services.h, one function for each call. A .COM runs with
// CS = DS = ES = SS, so the program's pointers are offsets in DS. GCC's 16-bit code relies on
// ES = DS as well, so every call that hands back a segment in ES restores it.
#include "dos_services.h"

// INT 21h for every call that returns: the 16-bit registers as DOS hands them back, the upper
// halves of the 32-bit ones as they were. DOS documents only the 16-bit registers, and 386-aware
// handlers change the rest, while GCC's 16-bit code keeps 32-bit values in any of them. AX to DX
// go over the saved low halves; SI, DI and BP carry no answer of these calls and come back whole;
// the flags DOS returned pass through untouched. ESP, which GCC's code addresses locals by and
// POPAD does not restore, gets its upper half cleared again, as start-up left it. FS and GS need
// nothing: no code keeps a value in them across a call. One routine costs a 3-byte call for each
// 2-byte INT; listing every register as an operand or clobber of each call instead made GCC spill
// around them, and every image larger (`cmake --build build --target com_sizes` measures them).
asm(R"(
    .pushsection .text.dos_int21, "ax", @progbits
    .code16
    .globl dos_int21
dos_int21:
    pushal
    clc
    int $0x21
    mov %sp, %bp
    mov %bx, 16(%bp)
    mov %dx, 20(%bp)
    mov %cx, 24(%bp)
    mov %ax, 28(%bp)
    popal
    movzwl %sp, %esp
    ret
    .code16gcc
    .popsection
)");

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
    asm volatile("movb $0x02, %%ah\n\t"
                 "callw dos_int21"
                 :
                 : "d"(character)
                 : "ax");
}

// INT 21h/AH=09h
void display_string(const char* text) {
    asm volatile("movb $0x09, %%ah\n\t"
                 "callw dos_int21"
                 :
                 : "d"(offset_of(text))
                 : "ax", "memory");
}

// INT 21h/AH=01h
uint8_t read_key_echo() {
    uint16_t ax;
    asm volatile("movb $0x01, %%ah\n\t"
                 "callw dos_int21"
                 : "=a"(ax));
    return low_byte(ax);
}

// INT 21h/AH=08h
uint8_t read_key_no_echo() {
    uint16_t ax;
    asm volatile("movb $0x08, %%ah\n\t"
                 "callw dos_int21"
                 : "=a"(ax));
    return low_byte(ax);
}

// INT 21h/AH=19h
uint8_t get_default_drive() {
    uint16_t ax;
    asm volatile("movb $0x19, %%ah\n\t"
                 "callw dos_int21"
                 : "=a"(ax));
    return low_byte(ax);
}

// INT 21h/AH=0Eh
uint8_t set_default_drive(uint8_t drive) {
    uint16_t ax;
    asm volatile("movb $0x0E, %%ah\n\t"
                 "callw dos_int21"
                 : "=a"(ax)
                 : "d"(drive));
    return low_byte(ax);
}

// INT 21h/AH=47h
bool get_current_directory(uint8_t drive, uint8_t (&buffer)[directory_buffer_size]) {
    bool refused;
    asm volatile("movb $0x47, %%ah\n\t"
                 "callw dos_int21"
                 : "=@ccc"(refused)
                 : "d"(drive), "S"(offset_of(buffer))
                 : "ax", "memory");
    return !refused;
}

// INT 21h/AH=36h, DL 0 the default drive. For an invalid drive DOS defines only AX, and leaves BX,
// CX and DX as they were: they go in as 0, so those figures show 0.
void get_disk_free_space(DiskFreeSpace& space) {
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    asm volatile("movb $0x36, %%ah\n\t"
                 "callw dos_int21"
                 : "=a"(space.sectors_per_cluster), "+b"(bx), "+c"(cx), "+d"(dx));
    space.available_clusters = bx;
    space.bytes_per_sector = cx;
    space.total_clusters = dx;
}

// INT 21h/AH=54h
uint8_t get_verify_flag() {
    uint16_t ax;
    asm volatile("movb $0x54, %%ah\n\t"
                 "callw dos_int21"
                 : "=a"(ax));
    return low_byte(ax);
}

// INT 21h/AH=2Ah
void get_date(Date& date) {
    uint16_t ax;
    uint16_t cx;
    uint16_t dx;
    asm volatile("movb $0x2A, %%ah\n\t"
                 "callw dos_int21"
                 : "=a"(ax), "=c"(cx), "=d"(dx));
    date = {cx, high_byte(dx), low_byte(dx), low_byte(ax)};
}

// INT 21h/AH=2Ch
Time get_time() {
    uint16_t cx;
    uint16_t dx;
    asm volatile("movb $0x2C, %%ah\n\t"
                 "callw dos_int21"
                 : "=c"(cx), "=d"(dx)
                 :
                 : "ax");
    return {high_byte(cx), low_byte(cx), high_byte(dx), low_byte(dx)};
}

// INT 21h/AX=3000h
void get_version(DosVersion& version) {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    asm volatile("movw $0x3000, %%ax\n\t"
                 "callw dos_int21"
                 : "=a"(ax), "=b"(bx), "=c"(cx));
    version = {low_byte(ax), high_byte(ax), high_byte(bx), low_byte(bx), cx};
}

// INT 21h/AX=3300h
uint8_t get_break_flag() {
    uint16_t dx;
    asm volatile("movw $0x3300, %%ax\n\t"
                 "callw dos_int21"
                 : "=d"(dx)
                 :
                 : "ax");
    return low_byte(dx);
}

// INT 21h/AH=35h
FarAddress get_interrupt_vector(uint8_t number) {
    FarAddress address;
    asm volatile("movb $0x35, %%ah\n\t"
                 "pushw %%es\n\t"
                 "callw dos_int21\n\t"
                 "mov %%es, %0\n\t"
                 "popw %%es"
                 : "=a"(address.segment), "=b"(address.offset)
                 : "a"(number));
    return address;
}

// INT 21h/AX=3800h
bool get_country_info(CountryInfo& info) {
    bool refused;
    asm volatile("movw $0x3800, %%ax\n\t"
                 "callw dos_int21"
                 : "=@ccc"(refused)
                 : "d"(offset_of(&info))
                 : "ax", "bx", "memory");
    return !refused;
}

// INT 21h/AX=4400h
bool get_device_info(uint16_t handle, uint16_t& info) {
    bool refused;
    asm volatile("movw $0x4400, %%ax\n\t"
                 "callw dos_int21"
                 : "=@ccc"(refused), "=d"(info)
                 : "b"(handle)
                 : "ax");
    return !refused;
}

// INT 21h/AX=4406h
uint8_t get_input_status(uint16_t handle) {
    uint16_t ax;
    // A refusal (carry set) gives FFh.
    asm volatile("movw $0x4406, %%ax\n\t"
                 "callw dos_int21\n\t"
                 "sbbb %%ah, %%ah\n\t"
                 "orb %%ah, %%al"
                 : "=a"(ax)
                 : "b"(handle)
                 : "cc");
    return low_byte(ax);
}

// INT 21h/AH=40h
uint16_t write_handle(uint16_t handle, const char* text, uint16_t count) {
    uint16_t ax;
    uint16_t dx = offset_of(text);
    // A refusal (carry set) gives 0 rather than DOS's error code.
    asm volatile("movb $0x40, %%ah\n\t"
                 "callw dos_int21\n\t"
                 "sbbw %%dx, %%dx\n\t"
                 "notw %%dx\n\t"
                 "andw %%dx, %%ax"
                 : "=a"(ax), "+d"(dx)
                 : "b"(handle), "c"(count)
                 : "cc", "memory");
    return ax;
}

// INT 21h/AH=4Ch
void end_program(uint8_t return_code) {
    asm volatile("movb $0x4C, %%ah\n\t"
                 "int $0x21"
                 :
                 : "a"(return_code));
    __builtin_unreachable();
}

// INT 21h/AH=09h and INT 20h, in the start-up.
void end_with_text(const char* text) {
    asm volatile("jmp write_text_and_end" : : "d"(offset_of(text)));
    __builtin_unreachable();
}

// INT 21h/AH=40h to standard error and INT 21h/AX=4C01h, in the start-up.
void end_with_error(const char* text, uint16_t count) {
    asm volatile("jmp write_refusal_and_end" : : "d"(offset_of(text)), "c"(count));
    __builtin_unreachable();
}

// INT 20h
void terminate_program() {
    asm volatile("int $0x20");
    __builtin_unreachable();
}

} // namespace dos
