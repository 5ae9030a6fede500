// STACKUSE.COM: measures how deep a program's stack went. Its name is as long as the programs',
// so DOS loads it, and the program run between its two runs, at the same segment.
//
//   STACKUSE        fills its segment from the end of its storage up to its stack with A5h
//   STACKUSE XXXX   (after the program has run) writes "stack NNNN": the bytes from the first
//                   one at or above offset XXXX that is no longer A5h to the top of the segment
//
// Either way its first line is "segment NNNN", so that the test can see that the segments match.
#include "helper.h"

using namespace helper;

namespace {

const uint8_t fill = 0xA5;

// The hexadecimal word of the command tail; false when there is none.
bool read_offset(uint16_t psp, uint16_t& offset) {
    const uint8_t length = peek(psp, 0x80);
    bool found = false;
    for (uint16_t i = 0; i < length; ++i) {
        const int digit = hex_digit(peek(psp, static_cast<uint16_t>(0x81 + i)));
        if (digit >= 0) {
            offset = static_cast<uint16_t>(offset << 4 | digit);
            found = true;
        }
    }
    return found;
}

void put_segment(uint16_t segment) {
    put_text("segment");
    put_field(segment);
    end_line();
}

} // namespace

void helper_main() {
    const uint16_t segment = own_segment();
    uint16_t offset = 0;
    if (!read_offset(segment, offset)) {
        put_segment(segment);
        // Below SP only: what lies above is this program's own stack.
        const uint16_t below_stack = static_cast<uint16_t>(stack_pointer() - 2);
        for (uint16_t at = offset_of(storage_end()); at < below_stack; ++at) {
            poke(segment, at, fill);
        }
        return;
    }
    // The scan comes before any output: DOS pushes on this stack for every character written,
    // and that depth would be taken for the program's.
    if (offset < offset_of(storage_end())) {
        offset = offset_of(storage_end());
    }
    while (offset != 0 && peek(segment, offset) == fill) {
        ++offset;
    }
    put_segment(segment);
    put_text("stack");
    put_field(static_cast<uint16_t>(0x10000 - offset));
    end_line();
}
