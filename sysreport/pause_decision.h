// Whether the report clears the screen and pauses, decided from where standard output and
// standard input go.
#pragma once

#include "dialect.h"

#include <stdint.h>

namespace sysreport {

// The rows of a screen whose BIOS keeps no count of them. The DOS tests take this figure from here.
PROGRAM_CONSTANT uint8_t usual_screen_rows = 25;

struct PauseDecision {
    // Someone reads the report as it is written and can answer a pause: the report clears the
    // screen and waits for a key after each of the first three pages.
    bool pauses;
    // The report writes to the console's own screen, so it also pauses each time the screen fills.
    bool pauses_when_full;
    // Standard input is a file, which may end before the last pause.
    bool input_from_file;
    // The rows of the screen, which a clear scrolls away.
    uint8_t rows;
};

// output and input are the device information words of standard output and standard input;
// rows_less_one is the byte that the EGA and VGA BIOS keep at 0040:0084.
PauseDecision decide_pauses(uint16_t output, uint16_t input, uint8_t rows_less_one);

} // namespace sysreport
