// Page 1: where DOS placed the program and what its environment holds.
#include "console.h"
#include "dos_values.h"
#include "sections.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char psp_label[] = "Program Segment Address is at";
PROGRAM_CONSTANT char environment_label[] = "Environment Space begins at";
PROGRAM_CONSTANT char environment_heading[] = "Environment Space contains:\r\n";
PROGRAM_CONSTANT char bytes_left_label[] = "Bytes left in current segment";

// The listing never reads past its segment, even in a block that lacks its closing NUL.
PROGRAM_CONSTANT uint16_t last_environment_offset = 0xFFFF;

uint16_t environment_segment;

uint8_t environment_byte(uint16_t offset) { return dos::peek_byte(environment_segment, offset); }

// Each byte is read once, and none past the empty string that ends the list.
void list_environment() {
    for (uint16_t offset = 0;; ++offset) {
        uint8_t byte = environment_byte(offset);
        if (byte == 0) {
            return;
        }
        put_char(tab);
        while (byte != 0) {
            put_char(byte);
            if (offset == last_environment_offset) {
                new_line();
                return;
            }
            byte = environment_byte(++offset);
        }
        new_line();
        if (offset == last_environment_offset) {
            return;
        }
    }
}

// One line per string: a TAB and the string as it stands. DOS ends the list with an empty string,
// so a block whose first byte is NUL holds none, and segment 0 stands for no block at all; the
// listing also ends where the segment does.
void report_environment() {
    new_line();
    put_text(environment_heading);
    new_line();
    if (environment_segment != 0) {
        list_environment();
    }
    new_line();
}

} // namespace

void report_process() {
    put_label(psp_label);
    put_hex_word_h(psp_segment);
    new_line();

    put_label(environment_label);
    environment_segment = dos::peek_word(psp_segment, dos::psp_environment_segment);
    put_hex_word_h(environment_segment);
    new_line();

    report_environment();

    put_label(bytes_left_label);
    put_hex_word_h(dos::peek_word(psp_segment, dos::psp_bytes_available));
    new_line();
}

} // namespace sysreport
