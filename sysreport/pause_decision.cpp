#include "pause_decision.h"

#include "dos_values.h"

namespace sysreport {
namespace {

// The bits of a device information word that tell of the handle's own state, not of the device.
PROGRAM_CONSTANT uint16_t handle_state = dos::device_not_at_end | dos::device_binary;

PROGRAM_CONSTANT uint8_t most_screen_rows = 60; // VGA's tallest text modes

bool is_console_output(uint16_t info) {
    return (info & (dos::device_character | dos::device_console_output | dos::device_null)) ==
           (dos::device_character | dos::device_console_output);
}

// A terminal under CTTY is both handles; so is a port named for both (< COM1 > COM1).
bool is_same_terminal(uint16_t input, uint16_t output) {
    return (output & (dos::device_character | dos::device_null)) == dos::device_character &&
           ((input ^ output) & ~handle_state) == 0;
}

// Other adapters than the EGA and VGA leave the byte 0.
uint8_t console_rows(uint8_t rows_less_one) {
    const uint8_t rows = static_cast<uint8_t>(rows_less_one + 1);
    return rows >= usual_screen_rows && rows <= most_screen_rows ? rows : usual_screen_rows;
}

} // namespace

// Only the console, or a terminal that is both standard input and output (CTTY COM1), has a
// reader who can answer a pause. A printer, any other device, a file, a pipe or NUL gets neither
// the clearing lines nor the prompts. A terminal under CTTY has a screen of its own, whose rows
// the BIOS does not count.
PauseDecision decide_pauses(uint16_t output, uint16_t input, uint8_t rows_less_one) {
    PauseDecision decision;
    decision.input_from_file = (input & dos::device_character) == 0;
    decision.pauses = is_same_terminal(input, output);
    decision.pauses_when_full = false;
    decision.rows = usual_screen_rows;
    if (is_console_output(output)) {
        decision.pauses = true;
        decision.pauses_when_full = true;
        decision.rows = console_rows(rows_less_one);
    }
    return decision;
}

} // namespace sysreport
