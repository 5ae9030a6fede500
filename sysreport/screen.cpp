#include "screen.h"

#include "console.h"
#include "dos_services.h"
#include "dos_values.h"
#include "output.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT uint16_t usual_screen_columns = 80;
// The fewest columns of a text mode.
PROGRAM_CONSTANT uint16_t fewest_screen_columns = 40;
PROGRAM_CONSTANT uint8_t tab_stop_less_one = 7;

PauseDecision decision;
uint16_t screen_columns;
// Where the BIOS teletype has put the cursor since the top line of the screen. A line end written
// with the cursor on the last row would scroll that line, or the last prompt, off the top.
uint8_t cursor_row;
// A word, as a TAB near the end of a row of 255 columns moves it past 255.
uint16_t cursor_column;

PROGRAM_CONSTANT char pause_prompt[] = "Press any key to continue.....";

// A handle's device information word, or the given one where DOS cannot tell.
uint16_t device_info(uint16_t handle, uint16_t unknown) {
    uint16_t info;
    return dos::get_device_info(handle, info) ? info : unknown;
}

// The BIOS keeps the columns of the text mode as a word; a word of 0, or of no text mode, stands
// for the usual 80.
uint16_t bios_screen_columns() {
    const uint16_t columns = dos::peek_word(dos::bios_data_segment, dos::bios_screen_columns);
    return columns >= fewest_screen_columns && columns <= 0xFF ? columns : usual_screen_columns;
}

// The cursor moves as DOS and the BIOS teletype move it: a CR to the row's start, an LF to the next
// row, a TAB (DOS writes blanks for it) to the next multiple of 8, and a character written in the
// last column to the start of the next row.
void move_cursor(uint8_t character) {
    if (character == '\r') {
        cursor_column = 0;
    } else if (character == '\n') {
        ++cursor_row;
    } else {
        cursor_column = static_cast<uint16_t>(
            (character == tab ? cursor_column | tab_stop_less_one : cursor_column) + 1);
        if (cursor_column >= screen_columns) {
            cursor_column = static_cast<uint16_t>(cursor_column - screen_columns);
            ++cursor_row;
        }
    }
}

// Input from a file at its end has no key to give, and some DOSes would then wait for the
// keyboard: the pause goes on instead.
bool input_at_end() {
    return decision.input_from_file && dos::get_input_status(dos::standard_input) == 0;
}

// The prompt starts a new screenful. Any key, typed early or not, goes on, and type-ahead is left
// alone. DOS gives an extended key (an arrow, a function key) as a 0 and then its scan code: the
// scan code is the same key's, so it is read too, unechoed, and the next pause waits for a key of
// its own.
void wait_for_key() {
    cursor_row = 0;
    put_text(pause_prompt);
    flush_output();
    if (!input_at_end() && dos::read_key_echo() == 0 && !input_at_end()) {
        dos::read_key_no_echo();
    }
}

} // namespace

PauseDecision standard_output_pauses() {
    const uint16_t output =
        device_info(dos::standard_output, dos::device_character | dos::device_console_output);
    const uint16_t input = device_info(dos::standard_input, 0);
    return decide_pauses(output, input,
                         dos::peek_byte(dos::bios_data_segment, dos::bios_screen_rows_less_one));
}

void start_pages(const PauseDecision& pauses) {
    decision = pauses;
    screen_columns = bios_screen_columns();
    if (decision.pauses) {
        scroll_clear();
    }
}

// The prompt takes the last row when the screen is full. After the key the page goes on under
// it, as nothing is cleared.
void put_char(uint8_t character) {
    if (decision.pauses_when_full && cursor_row == decision.rows - 1) {
        wait_for_key();
        new_line();
    }
    hold_byte(character);
    move_cursor(character);
}

// These line ends scroll the last page away. They belong to no page, so they are not counted.
void scroll_clear() {
    for (uint8_t line = 0; line < decision.rows; ++line) {
        hold_byte('\r');
        hold_byte('\n');
    }
    cursor_row = 0;
    cursor_column = 0;
}

// The prompt takes the last row whatever the page left there.
void pause_page() {
    new_line();
    if (decision.pauses) {
        wait_for_key();
        scroll_clear();
    }
}

} // namespace sysreport
