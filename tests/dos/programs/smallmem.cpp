// SMALLMEM.COM: starts a program in a memory block of a given size, with nothing free after it.
//
//   SMALLMEM NNNN PATH   NNNN: paragraphs, hexadecimal; PATH: the program, e.g. A:\SYSREPRT.COM
//
// It keeps 64 KiB for itself, takes a block of NNNN paragraphs and then all other free memory,
// fills the first block and the start of the second with A5h and frees the first, so that DOS
// starts the program (its environment copy included) in the first block, right below the second,
// and the program finds A5h past its file. Then it
// writes one line, "gap GGGG hog HHHH code CC after intact" (or "damaged" when the program wrote
// past its block into the second block or its memory control block), or a line saying what went
// wrong. The program's own output goes before it, to the same standard output.
#include "helper.h"

using namespace helper;

namespace {

constexpr uint16_t own_paragraphs = 0x1000;
constexpr uint16_t painted = 256;
constexpr uint8_t fill = 0xA5;

struct Far {
    uint16_t offset, segment;
};

struct ExecBlock {
    uint16_t environment; // 0: a copy of this program's
    Far tail, fcb1, fcb2;
};

char path[80];
uint8_t empty_tail[] = {0, '\r'};
ExecBlock block;
uint16_t saved_sp;

// INT 21h with ES and BX set too (ES goes back to DS afterwards); the carry flag in flags.
Registers es_bx_call(uint16_t ax, uint16_t es, uint16_t bx) {
    Registers r{ax, bx, 0, 0, es, 0};
    asm volatile("mov %%si, %%es\n\t"
                 "int $0x21\n\t"
                 "pushfw\n\t"
                 "popw %%di\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "+a"(r.ax), "+b"(r.bx), "=D"(r.flags)
                 : "S"(r.es)
                 : "cx", "dx", "memory");
    return r;
}

// INT 21h/AX=4B00h: DOS may hand back any register, so SS:SP come back from saved_sp.
uint16_t exec(const char* program, ExecBlock* parameters) {
    uint16_t ax = 0x4B00;
    uint16_t flags;
    uint16_t dx = offset_of(program);
    uint16_t bx = offset_of(parameters);
    asm volatile("pushl %%ebp\n\t"
                 "pushw %%ds\n\t"
                 "movw %%sp, %%cs:%[saved]\n\t"
                 "int $0x21\n\t"
                 "mov %%cs, %%bp\n\t"
                 "mov %%bp, %%ss\n\t"
                 "movw %%cs:%[saved], %%sp\n\t"
                 "movzwl %%sp, %%esp\n\t"
                 "popw %%ds\n\t"
                 "popl %%ebp\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es\n\t"
                 "pushfw\n\t"
                 "popw %%di"
                 : "+a"(ax), "+d"(dx), "+b"(bx), "=D"(flags), [saved] "+m"(saved_sp)
                 :
                 : "cx", "si", "memory");
    return flags & 1 ? ax : 0;
}

void fail_with(const char* text, uint16_t value) {
    put_text(text);
    put_field(value);
    end_line();
    dos_call(0x4C02);
}

// The paragraph count and the path from the command tail.
uint16_t read_command_tail(uint16_t psp) {
    const uint8_t length = peek(psp, 0x80);
    uint16_t i = 0;
    auto at = [&](uint16_t index) { return peek(psp, static_cast<uint16_t>(0x81 + index)); };
    while (i < length && at(i) == ' ') {
        ++i;
    }
    uint16_t paragraphs = 0;
    for (; i < length && hex_digit(at(i)) >= 0; ++i) {
        paragraphs = static_cast<uint16_t>(paragraphs << 4 | hex_digit(at(i)));
    }
    while (i < length && at(i) == ' ') {
        ++i;
    }
    uint16_t n = 0;
    for (;
         i < length && at(i) != ' ' && at(i) != '\r' && static_cast<uint16_t>(n + 1) < sizeof path;
         ++i) {
        path[n++] = static_cast<char>(at(i));
    }
    path[n] = 0;
    return n == 0 ? 0 : paragraphs;
}

} // namespace

void helper_main() {
    const uint16_t psp = own_segment();
    const uint16_t gap_size = read_command_tail(psp);
    if (gap_size == 0) {
        fail_with("usage: SMALLMEM NNNN PATH", 0);
    }
    // INT 21h/AH=4Ah, 48h: this program down to 64 KiB, then the gap and all the rest.
    if (es_bx_call(0x4A00, psp, own_paragraphs).flags & 1) {
        fail_with("cannot shrink", 0);
    }
    const Registers gap = es_bx_call(0x4800, psp, gap_size);
    if (gap.flags & 1) {
        fail_with("no gap of", gap_size);
    }
    const uint16_t rest = es_bx_call(0x4800, psp, 0xFFFF).bx;
    const Registers hog = es_bx_call(0x4800, psp, rest);
    if (hog.flags & 1 || hog.ax != gap.ax + gap_size + 1) {
        fail_with("hog not right after the gap, at", hog.ax);
    }
    for (uint16_t i = 0; i < painted; ++i) {
        poke(hog.ax, i, fill);
    }
    for (uint16_t paragraph = 0; paragraph < gap_size; ++paragraph) {
        for (uint16_t i = 0; i < 16; ++i) {
            poke(static_cast<uint16_t>(gap.ax + paragraph), i, fill);
        }
    }
    es_bx_call(0x4900, gap.ax, 0);

    block = {0, {offset_of(empty_tail), psp}, {0x5C, psp}, {0x6C, psp}};
    const uint16_t error = exec(path, &block);
    if (error != 0) {
        fail_with("EXEC failed with", error);
    }
    const uint8_t code = static_cast<uint8_t>(dos_call(0x4D00).ax);

    bool intact = true;
    for (uint16_t i = 0; i < painted; ++i) {
        intact = intact && peek(hog.ax, i) == fill;
    }
    // A memory control block the program overwrote makes DOS refuse to free the block after it.
    intact = intact && !(es_bx_call(0x4900, hog.ax, 0).flags & 1);
    put_text("gap");
    put_field(gap.ax);
    put_text(" hog");
    put_field(hog.ax);
    put_text(" code");
    put_field(code);
    put_text(intact ? " after intact" : " after damaged");
    end_line();
}
