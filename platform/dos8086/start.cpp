// Start-up of every .COM of the 8086 build: the first byte of the image, at 0100h. DOS enters with
// CS = DS = ES = SS and the stack at the top of the segment or of the memory block, whichever is
// lower, but leaves memory past the file as it was.
//
// The memory check comes first, before anything is pushed, and is the 386 build's, made the same
// way: platform/dos386/start.cpp says what it checks and why.
#include "dos_services.h"

#include <stdint.h>

// wlink's bounds of the image's initialised data and of its .bss.
extern "C" uint8_t edata[];
extern "C" uint8_t end[];

extern "C" const char needs_memory_text[] = "Not enough memory for this program.\r\n$";

// Stands for the program segment prefix: the link lays it out first, so that the image starts at
// offset 0100h, and leaves it out of the file, which begins at the entry.
#pragma data_seg("PSP", "PSP")
uint8_t program_segment_prefix[256] = {1};
#pragma data_seg()

// Its own segment, which the link puts first, so that the entry is the image's first byte.
#pragma code_seg("BEGTEXT", "CODE")

extern "C" __declspec(naked) void start() {
    _asm {
        mov dx, offset needs_memory_text
            // SP 0 stands for the top of the segment: the highest byte of the stack is SP - 1
            // either way, and all but one byte of the reserve lie below it.
        mov bx, sp
        dec bx
        cmp bx, offset end + STACK_RESERVE - 1
        jb refuse
        mov cl, 4
        shr bx, cl
        mov ax, cs
        add ax, bx
        cmp ax, word ptr ds:[2]
        jae refuse

        cld
        mov di, offset edata
        mov cx, offset end
        sub cx, di
        xor al, al
        rep stosb
        call program_entry
        int 20h

    refuse:
        mov sp, 100h
        mov ah, 9
        int 21h
        mov ax, 4C01h
        int 21h
    }
}
