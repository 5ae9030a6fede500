// SYSPROBE.COM: asks DOS everything the report shows, in the report's order, and writes each
// answer as one line: a tag, then the registers or bytes as hexadecimal fields; last, how DOS
// writes a TAB and echoes a key. The test builds the expected report from these lines.
#include "helper.h"

using namespace helper;

namespace {

const uint16_t carry_flag = 0x0001;

const char tab[] = "\t";
uint8_t directory[64];
uint8_t country[34];

void put_bytes(const char* tag, uint16_t segment, uint16_t offset, uint16_t count) {
    put_text(tag);
    for (uint16_t i = 0; i < count; ++i) {
        put(' ');
        put_hex(peek(segment, static_cast<uint16_t>(offset + i)), 2);
    }
    end_line();
}

void put_registers(const char* tag, const Registers& r) {
    put_text(tag);
    put_field(r.ax);
    put_field(r.bx);
    put_field(r.cx);
    put_field(r.dx);
    put_field(r.es);
    put_field(r.flags & carry_flag);
    end_line();
}

// The block up to and including the NUL that follows a string's NUL.
uint16_t environment_length(uint16_t segment) {
    uint16_t offset = 0;
    while (offset < 0x7FFF &&
           !(peek(segment, offset) == 0 && peek(segment, static_cast<uint16_t>(offset + 1)) == 0)) {
        ++offset;
    }
    return static_cast<uint16_t>(offset + 2);
}

} // namespace

void helper_main() {
    put_registers("date", dos_call(0x2A00));
    put_registers("time", dos_call(0x2C00));

    const uint16_t psp = own_segment();
    put_text("psp");
    put_field(psp);
    end_line();
    put_bytes("psp-bytes", psp, 0, 0x100);
    const uint16_t environment = static_cast<uint16_t>(peek(psp, 0x2C) | peek(psp, 0x2D) << 8);
    put_bytes("environment", environment, 0, environment_length(environment));

    const Registers drive = dos_call(0x1900);
    put_registers("default-drive", drive);
    const uint8_t logged = static_cast<uint8_t>(drive.ax);
    put_registers("directory",
                  dos_call(0x4700, static_cast<uint8_t>(logged + 1), offset_of(directory)));
    put_bytes("directory-bytes", psp, offset_of(directory), sizeof directory);
    put_registers("select-drive", dos_call(0x0E00, logged));
    put_registers("free-space", dos_call(0x3600, 0));
    put_registers("verify", dos_call(0x5400));
    put_registers("version", dos_call(0x3000));
    put_registers("break", dos_call(0x3300));
    for (uint16_t vector = 0x20; vector <= 0x24; ++vector) {
        put_registers("vector", dos_call(static_cast<uint16_t>(0x3500 | vector)));
    }
    put_registers("country", dos_call(0x3800, offset_of(country)));
    put_bytes("country-bytes", psp, offset_of(country), sizeof country);

    // How this DOS writes what the report writes through it: a TAB at the start of a line, by
    // the write to standard output the report makes, and by DOS's character output, as some
    // DOSes write one to a device; and a key read from redirected input, which some DOSes echo
    // and others do not.
    Registers tab_write = {0x4000, 1, 1, offset_of(tab), 0, 0};
    helper_int21(&tab_write);
    put_text("|tab");
    end_line();
    put('\t');
    put_text("|char-tab");
    end_line();
    put_text("key-echo ");
    const Registers key = dos_call(0x0100);
    end_line();
    put_text("key");
    put_field(static_cast<uint8_t>(key.ax));
    end_line();
}
