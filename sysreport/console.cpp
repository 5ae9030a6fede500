#include "console.h"

#include "dos_values.h"

namespace sysreport {

PROGRAM_CONSTANT Text<sizeof(SOMETHING_WRONG_TEXT)> something_wrong = {SOMETHING_WRONG_TEXT};

namespace {

PROGRAM_CONSTANT char hex_digits[] = "0123456789ABCDEF";

// The bits of a device information word that tell of the handle's own state, not of the device.
PROGRAM_CONSTANT uint16_t handle_state = dos::device_not_at_end | dos::device_binary;

PROGRAM_CONSTANT uint8_t usual_screen_rows = 25;
PROGRAM_CONSTANT uint8_t most_screen_rows = 60; // VGA's tallest text modes

bool pausing;
bool input_from_file;
uint8_t screen_rows;
// On the console a page longer than the screen pauses as each screenful fills: a line end written
// with the cursor on the last row would scroll the page's first line, or the last prompt, off the
// top. lines_shown counts the line ends since then.
bool pausing_when_full;
uint8_t lines_shown;

// The report goes out in blocks, each by one write of DOS, as a device that takes a while to
// answer each request (a serial port, a missing printer) makes one wait per block, not per byte.
PROGRAM_CONSTANT uint16_t output_block_size = 128;
char output_block[output_block_size];
uint16_t output_held;

// To standard error, as standard output is where the bytes were lost.
PROGRAM_CONSTANT char incomplete[] = "Disk full: the report is incomplete.\r\n";

bool is_console_output(uint16_t info) {
    return (info & (dos::device_character | dos::device_console_output | dos::device_null)) ==
           (dos::device_character | dos::device_console_output);
}

// A terminal under CTTY is both handles; so is a port named for both (< COM1 > COM1).
bool is_same_terminal(uint16_t input, uint16_t output) {
    return (output & (dos::device_character | dos::device_null)) == dos::device_character &&
           ((input ^ output) & ~handle_state) == 0;
}

// A handle's device information word, or the given one where DOS cannot tell.
uint16_t device_info(uint16_t handle, uint16_t unknown) {
    uint16_t info;
    return dos::get_device_info(handle, info) ? info : unknown;
}

uint8_t console_rows() {
    const uint8_t rows = static_cast<uint8_t>(
        dos::peek_byte(dos::bios_data_segment, dos::bios_screen_rows_less_one) + 1);
    return rows >= usual_screen_rows && rows <= most_screen_rows ? rows : usual_screen_rows;
}

// Input from a file at its end has no key to give, and some DOSes would then wait for the
// keyboard: the pause goes on instead.
bool input_at_end() { return input_from_file && dos::get_input_status(dos::standard_input) == 0; }

// What follows a label's text: the blanks that take it to its column, then ": ". A label of n
// characters writes this from its nth character on.
REPORT_TEXT(label_padding, "                                       : $");
static_assert(sizeof label_padding.chars == label_text_width + sizeof ": $",
              "blanks up to the column");

REPORT_TEXT(sub_item_blanks, "       $");
static_assert(sizeof sub_item_blanks.chars == sub_item_indent + sizeof "$", "the indent");

REPORT_TEXT(pause_prompt, "Press any key to continue.....$");
REPORT_TEXT(on_answer, "ON\r\n$");
REPORT_TEXT(off_answer, "OFF\r\n$");

void hold_byte(uint8_t character) {
    output_block[output_held++] = static_cast<char>(character);
    if (output_held == output_block_size) {
        flush_output();
    }
}

// Any key, typed early or not, goes on, and type-ahead is left alone. DOS gives an extended key
// (an arrow, a function key) as a 0 and then its scan code: the scan code is the same key's, so
// it is read too, unechoed, and the next pause waits for a key of its own.
void wait_for_key() {
    put_text(pause_prompt);
    flush_output();
    if (!input_at_end() && dos::read_key_echo() == 0 && !input_at_end()) {
        dos::read_key_no_echo();
    }
}

// The prompt on the last row; after the key the page goes on under it, as nothing is cleared.
void pause_on_full_screen() {
    lines_shown = 0;
    wait_for_key();
    new_line();
}

} // namespace

void put_char(uint8_t character) {
    if (pausing_when_full && lines_shown == screen_rows - 1) {
        pause_on_full_screen();
    }
    hold_byte(character);
    lines_shown = static_cast<uint8_t>(lines_shown + (character == '\n'));
}

uint16_t put_chars(const char* text) {
    uint16_t length = 0;
    for (; text[length] != '$'; ++length) {
        put_char(static_cast<uint8_t>(text[length]));
    }
    return length;
}

// A write of DOS that takes fewer bytes than it was given, or refuses them, ends the report: a
// full disk, or a device that failed. Nothing is written for an empty block, as a write of no
// bytes would cut a file short at its position.
void flush_output() {
    const uint16_t count = output_held;
    output_held = 0;
    if (count != 0 && dos::write_handle(dos::standard_output, output_block, count) != count) {
        dos::end_with_error(incomplete, sizeof incomplete - 1);
    }
}

void put_label_text(const char* text) { put_chars(&label_padding.chars[put_chars(text)]); }

void put_sub_item_line(TextRef text) {
    put_text(sub_item_blanks);
    put_text(text);
}

void put_sub_item_label_text(const char* text) {
    put_text(sub_item_blanks);
    put_chars(&label_padding.chars[sub_item_indent + put_chars(text)]);
}

void put_asciz_line(const uint8_t* text, size_t size) {
    for (size_t i = 0; i < size && text[i] != 0; ++i) {
        put_char(text[i]);
    }
    new_line();
}

void new_line() {
    put_char('\r');
    put_char('\n');
}

void put_hex_word(uint16_t value) {
    for (int digit = 0; digit < 4; ++digit) {
        value = static_cast<uint16_t>(value << 4 | value >> 12);
        put_char(static_cast<uint8_t>(hex_digits[value & 0xF]));
    }
}

// A byte has the same digits as the word that holds it: one routine writes both.
void put_dec_byte(uint8_t value) { put_dec_word(value); }

// Decimal digits collect least significant first; at least one division, so 0 gives "0".
void put_dec_word(uint16_t value) {
    char digits[5];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    while (count > 0) {
        put_char(static_cast<uint8_t>(digits[--count]));
    }
}

// Where DOS cannot tell, standard output is taken for the screen, as a pause too many loses
// nothing, and standard input for a file short of its end, which waits for a key as the keyboard
// does.
bool find_standard_output() {
    const uint16_t output =
        device_info(dos::standard_output, dos::device_character | dos::device_console_output);
    const uint16_t input = device_info(dos::standard_input, 0);
    input_from_file = (input & dos::device_character) == 0;
    screen_rows = usual_screen_rows;
    pausing = is_same_terminal(input, output);
    pausing_when_full = is_console_output(output);
    if (pausing_when_full) {
        pausing = true;
        screen_rows = console_rows();
    }
    return pausing;
}

// Its line ends scroll the screen clear and are no page's.
void scroll_clear() {
    for (uint8_t line = 0; line < screen_rows; ++line) {
        hold_byte('\r');
        hold_byte('\n');
    }
    lines_shown = 0;
}

// The prompt takes the last row whatever the page left there.
void pause_page() {
    new_line();
    if (!pausing) {
        return;
    }
    lines_shown = 0;
    wait_for_key();
    scroll_clear();
}

void put_hex_word_h(uint16_t value) {
    put_hex_word(value);
    put_char('H');
}

void put_hex_long_h(uint16_t high, uint16_t low) {
    put_hex_word(high);
    put_hex_word(low);
    put_char('H');
}

void put_hex_wide_h(const WideValue& value) {
    if (value.above != 0) {
        int shift = 12;
        while ((value.above >> shift) == 0) {
            shift -= 4;
        }
        for (; shift >= 0; shift -= 4) {
            put_char(static_cast<uint8_t>(hex_digits[(value.above >> shift) & 0xF]));
        }
    }
    put_hex_long_h(value.high, value.low);
}

void put_far_address(dos::FarAddress address) { put_hex_long_h(address.segment, address.offset); }

void put_on_off(uint8_t flag) {
    if (flag != 0) {
        put_text(on_answer);
    } else {
        put_text(off_answer);
    }
}

} // namespace sysreport
