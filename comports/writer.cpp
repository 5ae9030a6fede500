#include "writer.h"

namespace comports {
namespace {

PROGRAM_CONSTANT uint8_t carriage_return = 0x0D;
PROGRAM_CONSTANT uint8_t line_feed = 0x0A;
PROGRAM_CONSTANT uint8_t bell = 0x07;
PROGRAM_CONSTANT uint8_t first_printable = 0x20;
PROGRAM_CONSTANT uint8_t caret = '^';
PROGRAM_CONSTANT uint8_t caret_shift = 0x40;

PROGRAM_CONSTANT uint16_t longest_text = 0xFFFF;

// The write loop's position is a word of static storage. So it lasts across each DOS call of the
// loop, and no register or stack slot is kept for it around the call. Therefore write_chars may
// not be entered again while it runs, and nothing on its path does so. The scan of write_asciz
// makes no DOS call, so its count stays in a register, which takes fewer bytes.
uint16_t write_index;

inline uint8_t text_byte(dos::FarAddress text, uint16_t index) {
    return dos::peek_byte(text.segment, static_cast<uint16_t>(text.offset + index));
}

} // namespace

void write_asciz(dos::FarAddress text) {
    uint16_t length = 0;
    while (length != longest_text && text_byte(text, length) != 0) {
        ++length;
    }
    write_chars(text, length);
}

void write_chars(dos::FarAddress text, uint16_t count) {
    // The count is at most FFFFh, so the index stops at the count and never wraps; a count of 0
    // writes nothing.
    for (write_index = 0; write_index != count; ++write_index) {
        write_rendered_char(text_byte(text, write_index));
    }
}

// The tests come in the order that decides: CR, LF, printable, BEL, and every other control byte.
// A table of byte ranges with a loop over it took 32 bytes more in the 8086 build.
void write_rendered_char(uint8_t character) {
    if (character == carriage_return) {
        return;
    }
    if (character == line_feed) {
        dos::display_char(carriage_return);
    } else if (character < first_printable && character != bell) {
        dos::display_char(caret);
        character = static_cast<uint8_t>(character + caret_shift);
    }
    dos::display_char(character);
}

} // namespace comports
