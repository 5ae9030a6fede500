// The DOS calls behind dos_services.h, one function for each call. Each is an INT 21h with the
// registers it takes and changes spelt out, so the compiler keeps nothing of its own in them.
// A .COM runs with CS = DS = SS, so the program's pointers are offsets in DS. Open Watcom takes a
// #pragma aux only at global scope, so the function of the same call in namespace dos wraps each.
#include "dos_services.h"

#include <stddef.h>

// INT 21h/AH=02h
void int21_display_char(uint8_t character);
#pragma aux int21_display_char = "mov ah,2"                                                        \
                                 "int 21h" __parm[__dl] __modify[__ax]

// INT 21h/AH=09h
void int21_display_string(const char* text);
#pragma aux int21_display_string = "mov ah,9"                                                      \
                                   "int 21h" __parm[__dx] __modify[__ax]

// INT 21h/AH=01h
uint8_t int21_read_key_echo();
#pragma aux int21_read_key_echo = "mov ah,1"                                                       \
                                  "int 21h" __value[__al] __modify[__ax]

// INT 21h/AH=08h
uint8_t int21_read_key_no_echo();
#pragma aux int21_read_key_no_echo = "mov ah,8"                                                    \
                                     "int 21h" __value[__al] __modify[__ax]

// INT 21h/AH=19h
uint8_t int21_get_default_drive();
#pragma aux int21_get_default_drive = "mov ah,19h"                                                 \
                                      "int 21h" __value[__al] __modify[__ax]

// INT 21h/AH=0Eh
uint8_t int21_set_default_drive(uint8_t drive);
#pragma aux int21_set_default_drive = "mov ah,0Eh"                                                 \
                                      "int 21h" __parm[__dl] __value[__al] __modify[__ax]

// INT 21h/AH=47h: AX 0 when DOS filled the buffer, FFFFh when it refused (carry set)
uint16_t int21_get_current_directory(uint8_t drive, uint8_t* buffer);
#pragma aux int21_get_current_directory =                                                          \
    "mov ah,47h"                                                                                   \
    "clc"                                                                                          \
    "int 21h"                                                                                      \
    "sbb ax,ax" __parm[__dl][__si] __value[__ax] __modify[__ax]

// INT 21h/AH=36h for drive 0, the default: AX, BX, CX and DX stored in that order. For an invalid
// drive DOS defines only AX, and leaves BX, CX and DX as they were: they go in as 0, so those
// figures show 0.
void int21_get_disk_free_space(dos::DiskFreeSpace* space);
#pragma aux int21_get_disk_free_space = "mov ah,36h"                                               \
                                        "xor bx,bx"                                                \
                                        "xor cx,cx"                                                \
                                        "xor dx,dx"                                                \
                                        "int 21h"                                                  \
                                        "mov [di],ax"                                              \
                                        "mov [di+2],bx"                                            \
                                        "mov [di+4],cx"                                            \
                                        "mov [di+6],dx" __parm[__di] __modify[__ax __bx __cx __dx]

// INT 21h/AH=54h
uint8_t int21_get_verify_flag();
#pragma aux int21_get_verify_flag = "mov ah,54h"                                                   \
                                    "int 21h" __value[__al] __modify[__ax]

// INT 21h/AH=2Ah: CX the year, DH:DL month and day, AL the day of the week
void int21_get_date(dos::Date* date);
#pragma aux int21_get_date = "mov ah,2Ah"                                                          \
                             "int 21h"                                                             \
                             "mov [si],cx"                                                         \
                             "mov [si+2],dh"                                                       \
                             "mov [si+3],dl"                                                       \
                             "mov [si+4],al" __parm[__si] __modify[__ax __cx __dx]

// INT 21h/AH=2Ch: CH:CL hour and minute, DH:DL second and hundredths, turned into the record,
// which Open Watcom hands back in DX:AX
dos::Time int21_get_time();
#pragma aux int21_get_time = "mov ah,2Ch"                                                          \
                             "int 21h"                                                             \
                             "xchg ch,cl"                                                          \
                             "mov ax,cx"                                                           \
                             "xchg dh,dl" __value[__dx __ax] __modify[__ax __cx __dx]

// INT 21h/AX=3000h: AL:AH major and minor, BH the OEM number, BL:CX the user number
void int21_get_version(dos::DosVersion* version);
#pragma aux int21_get_version = "mov ax,3000h"                                                     \
                                "int 21h"                                                          \
                                "mov [si],ax"                                                      \
                                "mov [si+2],bh"                                                    \
                                "mov [si+3],bl"                                                    \
                                "mov [si+4],cx" __parm[__si] __modify[__ax __bx __cx]

// INT 21h/AX=3300h
uint8_t int21_get_break_flag();
#pragma aux int21_get_break_flag = "mov ax,3300h"                                                  \
                                   "int 21h" __value[__dl] __modify[__ax __dx]

// INT 21h/AH=35h: ES:BX, handed back in DX:AX as the record
dos::FarAddress int21_get_interrupt_vector(uint8_t number);
#pragma aux int21_get_interrupt_vector =                                                           \
    "mov ah,35h"                                                                                   \
    "int 21h"                                                                                      \
    "mov dx,es"                                                                                    \
    "mov ax,bx" __parm[__al] __value[__dx __ax] __modify[__ax __bx __dx __es]

// INT 21h/AX=3800h: AX 0 when DOS filled the record, FFFFh when it refused (carry set)
uint16_t int21_get_country_info(dos::CountryInfo* info);
#pragma aux int21_get_country_info = "mov ax,3800h"                                                \
                                     "clc"                                                         \
                                     "int 21h"                                                     \
                                     "sbb ax,ax" __parm[__dx] __value[__ax] __modify[__ax __bx]

// INT 21h/AX=4400h: DX the device information, stored; AX 0 when DOS gave it, FFFFh when it
// refused (carry set)
uint16_t int21_get_device_info(uint16_t handle, uint16_t* info);
#pragma aux int21_get_device_info =                                                                \
    "mov ax,4400h"                                                                                 \
    "clc"                                                                                          \
    "int 21h"                                                                                      \
    "mov [si],dx"                                                                                  \
    "sbb ax,ax" __parm[__bx][__si] __value[__ax] __modify[__ax __dx]

// INT 21h/AX=4406h: AL the status, or FFh when DOS refused (carry set)
uint8_t int21_get_input_status(uint16_t handle);
#pragma aux int21_get_input_status = "mov ax,4406h"                                                \
                                     "clc"                                                         \
                                     "int 21h"                                                     \
                                     "sbb ah,ah"                                                   \
                                     "or al,ah" __parm[__bx] __value[__al] __modify[__ax]

// INT 21h/AH=40h: AX the bytes written, or 0 when DOS refused (carry set)
uint16_t int21_write_handle(uint16_t handle, const char* text, uint16_t count);
#pragma aux int21_write_handle =                                                                   \
    "mov ah,40h"                                                                                   \
    "clc"                                                                                          \
    "int 21h"                                                                                      \
    "sbb dx,dx"                                                                                    \
    "not dx"                                                                                       \
    "and ax,dx" __parm[__bx][__dx][__cx] __value[__ax] __modify[__ax __dx]

// INT 21h/AH=4Ch
void int21_end_program(uint8_t return_code);
#pragma aux int21_end_program = "mov ah,4Ch"                                                       \
                                "int 21h" __parm[__al] __aborts

// INT 20h
void int20_terminate_program();
#pragma aux int20_terminate_program = "int 20h" __aborts

// The CS of a .COM is its program segment prefix.
uint16_t code_segment();
#pragma aux code_segment = "mov ax,cs" __value[__ax]

// The stores above follow these layouts.
static_assert(offsetof(dos::DiskFreeSpace, available_clusters) == 2 &&
                  offsetof(dos::DiskFreeSpace, bytes_per_sector) == 4 &&
                  offsetof(dos::DiskFreeSpace, total_clusters) == 6,
              "free-space answer in register order");
static_assert(offsetof(dos::Date, month) == 2 && offsetof(dos::Date, day) == 3 &&
                  offsetof(dos::Date, day_of_week) == 4,
              "date fields");
static_assert(offsetof(dos::DosVersion, minor) == 1 && offsetof(dos::DosVersion, oem_number) == 2 &&
                  offsetof(dos::DosVersion, user_number_high) == 3 &&
                  offsetof(dos::DosVersion, user_number_low) == 4,
              "version fields");

namespace dos {

uint16_t entry_psp_segment() { return code_segment(); }

void display_char(uint8_t character) { int21_display_char(character); }

void display_string(const char* text) { int21_display_string(text); }

uint8_t read_key_echo() { return int21_read_key_echo(); }

uint8_t read_key_no_echo() { return int21_read_key_no_echo(); }

uint8_t get_default_drive() { return int21_get_default_drive(); }

uint8_t set_default_drive(uint8_t drive) { return int21_set_default_drive(drive); }

bool get_current_directory(uint8_t drive, uint8_t (&buffer)[directory_buffer_size]) {
    return int21_get_current_directory(drive, buffer) == 0;
}

void get_disk_free_space(DiskFreeSpace& space) { int21_get_disk_free_space(&space); }

uint8_t get_verify_flag() { return int21_get_verify_flag(); }

void get_date(Date& date) { int21_get_date(&date); }

Time get_time() { return int21_get_time(); }

void get_version(DosVersion& version) { int21_get_version(&version); }

uint8_t get_break_flag() { return int21_get_break_flag(); }

FarAddress get_interrupt_vector(uint8_t number) { return int21_get_interrupt_vector(number); }

bool get_country_info(CountryInfo& info) { return int21_get_country_info(&info) == 0; }

bool get_device_info(uint16_t handle, uint16_t& info) {
    return int21_get_device_info(handle, &info) == 0;
}

uint8_t get_input_status(uint16_t handle) { return int21_get_input_status(handle); }

uint16_t write_handle(uint16_t handle, const char* text, uint16_t count) {
    return int21_write_handle(handle, text, count);
}

void end_program(uint8_t return_code) { int21_end_program(return_code); }

void terminate_program() { int20_terminate_program(); }

// end_with_text and end_with_error are the start-up's own, in start.cpp.

} // namespace dos
