// The screen as the report fills it: the clears, the pause after a page, and on the console a
// pause each time the screen is full.
#pragma once

#include "pause_decision.h"

#include <stdint.h>

namespace sysreport {

// Asks DOS where standard output and standard input go, and the BIOS how many rows the screen
// has, before anything is written. Where DOS cannot tell, standard output is taken for the
// screen, as a pause too many loses nothing, and standard input for a file short of its end,
// which waits for a key as the keyboard does.
PauseDecision standard_output_pauses();
// Keeps the decision for put_char, scroll_clear and pause_page, and clears the screen where the
// report pauses.
void start_pages(const PauseDecision& decision);

// Every byte of the report goes out through put_char.
void put_char(uint8_t character);
// As many line ends as the screen has rows.
void scroll_clear();
void pause_page();

} // namespace sysreport
