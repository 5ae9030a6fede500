// SCREEN.COM: writes the text screen as it stands, one line a row with its trailing blanks left
// out, so that a test sees what a program wrote to the console, where standard error goes.
// It reads the active page of the colour text screen (B800h, B000h in the monochrome mode 7) as
// the BIOS data area describes it, 25 rows where the BIOS keeps no row count.
#include "helper.h"

using namespace helper;

namespace {

const uint16_t bios_data = 0x0040;
const uint16_t mode_field = 0x0049;
const uint16_t columns_field = 0x004A;
const uint16_t page_start_field = 0x004E;
const uint16_t rows_field = 0x0084;
const uint8_t monochrome_mode = 7;
const uint16_t usual_rows = 25;

uint16_t bios_word(uint16_t offset) {
    return static_cast<uint16_t>(peek(bios_data, offset) |
                                 peek(bios_data, static_cast<uint16_t>(offset + 1)) << 8);
}

} // namespace

void helper_main() {
    const uint16_t segment = peek(bios_data, mode_field) == monochrome_mode ? 0xB000 : 0xB800;
    const uint16_t columns = bios_word(columns_field);
    const uint16_t start = bios_word(page_start_field);
    const uint8_t rows_less_one = peek(bios_data, rows_field);
    const uint16_t rows =
        rows_less_one == 0 ? usual_rows : static_cast<uint16_t>(rows_less_one + 1);
    for (uint16_t row = 0; row < rows; ++row) {
        const uint16_t row_start = static_cast<uint16_t>(start + row * columns * 2);
        uint16_t length = columns;
        while (length > 0 &&
               peek(segment, static_cast<uint16_t>(row_start + (length - 1) * 2)) == ' ') {
            --length;
        }
        for (uint16_t column = 0; column < length; ++column) {
            put(static_cast<char>(peek(segment, static_cast<uint16_t>(row_start + column * 2))));
        }
        end_line();
    }
}
