// Start-up of the test helpers of the 8086 build, in 8086 code: the first byte of the image, at
// 0100h. Like the GCC helpers' start-up it takes the memory DOS gave for granted; it clears the
// .bss, which DOS leaves as memory was, and ends with return code 0.
#include "helper.h"

// Stands for the program segment prefix: the link lays it out first, so that the image starts at
// offset 0100h, and leaves it out of the file, which begins at the entry.
#pragma data_seg("PSP", "PSP")
uint8_t program_segment_prefix[256] = {1};
#pragma data_seg()

// wlink's start of the .bss.
extern "C" uint8_t edata[];

// Its own segment, which the link puts first, so that the entry is the image's first byte.
#pragma code_seg("BEGTEXT", "CODE")

extern "C" __declspec(naked) void start() {
    _asm {
        cld
        mov di, offset edata
        mov cx, offset end
        sub cx, di
        xor al, al
        rep stosb
        call helper_main
        mov ax, 4C00h
        int 21h
    }
}
