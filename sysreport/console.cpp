#include "console.h"

#include "dos_values.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char hex_digits[] = "0123456789ABCDEF";

// The bits of a device information word that tell of the handle's own state, not of the device.
PROGRAM_CONSTANT uint16_t handle_state = dos::device_not_at_end | dos::device_binary;

PROGRAM_CONSTANT uint8_t usual_screen_rows = 25;
PROGRAM_CONSTANT uint8_t most_screen_rows = 60; // VGA's tallest text modes

bool pausing;
bool input_from_file;
bool output_to_file;
uint8_t screen_rows;
uint32_t output_start;
uint16_t bytes_written;

uint16_t text_length(const char* text) {
    uint16_t length = 0;
    while (text[length] != '$') {
        ++length;
    }
    return length;
}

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

} // namespace

void put_char(uint8_t character) {
    dos::display_char(character);
    ++bytes_written;
}

uint16_t put_chars(const char* text) {
    dos::display_string(text);
    const uint16_t length = text_length(text);
    bytes_written += length;
    return length;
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
    output_to_file = (output & dos::device_character) == 0 &&
                     dos::get_file_position(dos::standard_output, output_start);
    bytes_written = 0;
    screen_rows = usual_screen_rows;
    pausing = is_same_terminal(input, output);
    if (is_console_output(output)) {
        pausing = true;
        screen_rows = console_rows();
    }
    return pausing;
}

void scroll_clear() {
    for (uint8_t line = 0; line < screen_rows; ++line) {
        new_line();
    }
}

// Any key, typed early or not, goes on, and type-ahead is left alone. DOS gives an extended key
// (an arrow, a function key) as a 0 and then its scan code: the scan code is the same key's, so
// it is read too, unechoed, and the next pause waits for a key of its own.
void pause_page() {
    new_line();
    if (!pausing) {
        return;
    }
    put_text(pause_prompt);
    if (!input_at_end() && dos::read_key_echo() == 0 && !input_at_end()) {
        dos::read_key_no_echo();
    }
    scroll_clear();
}

// Some DOSes write a tab to a file as the blanks up to the next tab stop, so the file may hold more
// bytes than the report wrote, but never fewer unless they were lost. A report is shorter than
// 64 KiB, as an environment is at most 32 KiB, so 16 bits count it.
bool output_complete() {
    uint32_t end;
    return !output_to_file || !dos::get_file_position(dos::standard_output, end) ||
           static_cast<uint16_t>(end - output_start) >= bytes_written;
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
