#include "writer.h"

namespace comports {
namespace {

// How a range of bytes is shown: an optional byte ahead of it, then, unless it is dropped, the
// byte moved up by shift.
struct Rendering {
    uint8_t first;
    uint8_t last;
    uint8_t lead;
    bool shown;
    uint8_t shift;
};

constexpr uint8_t no_lead = 0;
constexpr uint8_t caret = '^';
constexpr uint8_t carriage_return = 0x0D;

// Tried in order, the first range holding the byte decides; the last range holds every byte.
constexpr Rendering renderings[] = {
    {0x0D, 0x0D, no_lead, false, 0},        // CR: dropped
    {0x0A, 0x0A, carriage_return, true, 0}, // LF: CR LF
    {0x20, 0xFF, no_lead, true, 0},         // printable, DEL and the upper half
    {0x07, 0x07, no_lead, true, 0},         // BEL
    {0x00, 0xFF, caret, true, 0x40},        // any other control byte
};

constexpr uint16_t longest_text = 0xFFFF;

// The write loop's position lives in static storage: write_chars may not be entered again while
// it runs, and nothing on its path does so. The scan of write_asciz keeps its count in a
// register, which is shorter.
uint16_t write_index;

uint8_t text_byte(dos::FarAddress text, uint16_t index) {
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
    if (count == 0) {
        return;
    }
    // The count is at most FFFFh, so the index stops at FFFFh and never wraps.
    const auto last = static_cast<uint16_t>(count - 1);
    for (write_index = 0; write_index <= last; ++write_index) {
        write_rendered_char(text_byte(text, write_index));
    }
}

void write_rendered_char(uint8_t character) {
    const Rendering* rendering = renderings;
    while (character < rendering->first || character > rendering->last) {
        ++rendering;
    }
    if (rendering->lead != no_lead) {
        dos::display_char(rendering->lead);
    }
    if (rendering->shown) {
        dos::display_char(static_cast<uint8_t>(character + rendering->shift));
    }
}

} // namespace comports
