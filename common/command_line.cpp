#include "command_line.h"

#include "dos_values.h"

namespace common {
namespace {

// DOS ends the tail with a CR, after the 126 characters it holds at most.
PROGRAM_CONSTANT uint8_t carriage_return = 0x0D;
PROGRAM_CONSTANT uint8_t tab = 0x09;

// To standard error, so that it shows on the screen when the output goes to a file.
PROGRAM_CONSTANT char refusal[] = "Invalid argument; try /?\r\n";

// A switch character and '?', as a word holds them.
PROGRAM_CONSTANT uint16_t slash_help = static_cast<uint16_t>('?' << 8 | '/');
PROGRAM_CONSTANT uint16_t dash_help = static_cast<uint16_t>('?' << 8 | '-');

} // namespace

// As with DOS's own commands, /? first asks for help whatever follows it, and a tab is a blank as
// a space is.
void answer_command_line(uint16_t psp_segment, const char* help) {
    for (uint16_t at = dos::psp_tail;; ++at) {
        // A character and the one after it. Before the tail's closing CR, both lie in the prefix.
        const uint16_t pair = dos::peek_word(psp_segment, at);
        const uint8_t character = static_cast<uint8_t>(pair);
        if (character == carriage_return) {
            return;
        }
        if (character != ' ' && character != tab) {
            if (pair == slash_help || pair == dash_help) {
                dos::end_with_text(help);
            }
            dos::end_with_error(refusal, sizeof refusal - 1);
        }
    }
}

} // namespace common
