// BDA.COM: sets and shows the words of the BIOS data area that the COM tools use. With four
// hexadecimal words on its command line it first writes them to 0040:0000, 0002, 00F0 and 00F2;
// either way it then writes the four words as they stand, on one line.
#include "helper.h"

using namespace helper;

namespace {

const uint16_t bios_data = 0x0040;
const uint16_t fields[] = {0x0000, 0x0002, 0x00F0, 0x00F2};
const uint16_t field_count = sizeof fields / sizeof fields[0];

uint16_t values[field_count];

// The words of the command tail; true when exactly all four were given.
bool read_command_tail(uint16_t psp) {
    const uint8_t length = peek(psp, 0x80);
    uint16_t count = 0;
    bool in_word = false;
    for (uint16_t i = 0; i < length; ++i) {
        const int digit = hex_digit(peek(psp, static_cast<uint16_t>(0x81 + i)));
        if (digit < 0) {
            in_word = false;
            continue;
        }
        if (!in_word) {
            if (count == field_count) {
                return false;
            }
            ++count;
            in_word = true;
        }
        values[count - 1] = static_cast<uint16_t>(values[count - 1] << 4 | digit);
    }
    return count == field_count;
}

uint16_t peek_word(uint16_t offset) {
    return static_cast<uint16_t>(peek(bios_data, offset) |
                                 peek(bios_data, static_cast<uint16_t>(offset + 1)) << 8);
}

} // namespace

void helper_main() {
    if (read_command_tail(own_segment())) {
        for (uint16_t i = 0; i < field_count; ++i) {
            poke(bios_data, fields[i], static_cast<uint8_t>(values[i]));
            poke(bios_data, static_cast<uint16_t>(fields[i] + 1),
                 static_cast<uint8_t>(values[i] >> 8));
        }
    }
    put_text("bda");
    for (uint16_t i = 0; i < field_count; ++i) {
        put_field(peek_word(fields[i]));
    }
    end_line();
}
