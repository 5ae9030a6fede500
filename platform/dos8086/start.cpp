// Start-up of every .COM of the 8086 build: the first byte of the image, at 0100h. DOS enters with
// CS = DS = ES = SS, but leaves memory past the file as it was.
//
// It does what the 386 build's start-up does, in the same order and in the same way, but for the
// processor check: platform/dos386/start.cpp says what it checks and why. Its texts lie in its own
// code segment, right after its code, so that a refusal is whole when DOS loaded only part of the
// file.
#include "dos_services.h"

#include <stdint.h>

// wlink's bounds of the image's initialised data and of its .bss.
extern "C" uint8_t edata[];
extern "C" uint8_t end[];

// Stands for the program segment prefix: the link lays it out first, so that the image starts at
// offset 0100h, and leaves it out of the file, which begins at the entry.
#pragma data_seg("PSP", "PSP")
uint8_t program_segment_prefix[256] = {1};
#pragma data_seg()

// The texts, in a segment that the link puts right after the start-up's code. Open Watcom puts
// constant data in CONST whatever the data segment, so they are not const. The memory refusal is
// written by its count, the text for DOS 1 up to its '$'.
#define START_UP_TEXT(name) extern "C" char name[]
START_UP_TEXT(no_memory_text);
START_UP_TEXT(needs_dos2_text);
#define NO_MEMORY_LENGTH 37

// Its own segment, which the link puts first, so that the entry is the image's first byte. The
// ends of dos_services.h that the start-up shares with the programs follow the entry there.
#pragma code_seg("BEGTEXT", "CODE")

namespace dos {

extern "C" __declspec(naked) void start() {
    _asm {
        // BX: the paragraph of the stack's highest byte; AX: the block's paragraphs.
        mov bx, sp
        dec bx
        mov cl, 4
        shr bx, cl
        mov ax, word ptr ds:[2]
        mov si, cs
        sub ax, si
        cmp bx, ax
        jb stack_in_block
        shl ax, cl
        xchg ax, sp
    stack_in_block:
            // SI: FFFFh when the block is too small, 0 when it fits; DOS keeps SI across its
            // calls.
        mov ax, sp
        dec ax
        cmp ax, offset end + STACK_RESERVE - 1
        sbb si, si
        jae block_fits
        mov sp, 100h
    block_fits:

            // INT 21h/AH=30h, which DOS 1 does not know: it answers AL 0.
        mov ah, 30h
        int 21h
        test al, al
        mov ax, offset needs_dos2_text
        jnz dos2
        jmp end_with_text
    dos2:
        mov ax, offset no_memory_text
        mov dx, NO_MEMORY_LENGTH
        inc si
        jz refuse

        cld
        mov di, offset edata
        mov cx, offset end
        sub cx, di
        xor al, al
        rep stosb
        jmp program_entry
            // The end of this function: end_with_error follows it in the segment.
    refuse:
    }
}

// INT 21h/AH=40h of DX bytes at AX to standard error and INT 21h/AX=4C01h: the start-up's refusal
// on DOS 2 and later, and the programs' own. Open Watcom passes the two arguments there.
__declspec(naked) void end_with_error(const char*, uint16_t) {
    _asm {
        mov cx, dx
        xchg ax, dx
        mov bx, 2
        mov ah, 40h
        int 21h
        mov ax, 4C01h
        int 21h
    }
}

// INT 21h/AH=09h of the text at AX, and INT 20h: the refusal on DOS 1, and the programs' help.
__declspec(naked) void end_with_text(const char*) {
    _asm {
        xchg ax, dx
        mov ah, 9
        int 21h
        int 20h
    }
}

} // namespace dos

#pragma data_seg("BEGTEXS", "CODE")
START_UP_TEXT(no_memory_text) = "Not enough memory for this program.\r\n";
START_UP_TEXT(needs_dos2_text) = "This program needs DOS 2.0 or later.\r\n$";
#pragma data_seg()
static_assert(sizeof no_memory_text - 1 == NO_MEMORY_LENGTH, "the memory refusal's count");
