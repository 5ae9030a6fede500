#include "console.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char hex_digits[] = "0123456789ABCDEF";
PROGRAM_CONSTANT int screen_lines = 25;

PROGRAM_CONSTANT uint16_t standard_output = 1;
PROGRAM_CONSTANT uint16_t character_device = 0x0080;
PROGRAM_CONSTANT uint16_t null_device = 0x0004;

bool to_screen;

// What follows a label's text: the blanks that take it to its column, then ": ". A label of n
// characters writes this from its nth character on.
REPORT_TEXT(label_padding, "                                       : $");
static_assert(sizeof label_padding.chars == label_text_width + sizeof ": $",
              "blanks up to the column");

REPORT_TEXT(pause_prompt, "Press any key to continue.....$");
REPORT_TEXT(on_answer, "ON\r\n$");
REPORT_TEXT(off_answer, "OFF\r\n$");

} // namespace

void put_char(uint8_t character) { dos::display_char(character); }

void put_label_text(const char* text) {
    dos::display_string(text);
    size_t length = 0;
    while (text[length] != '$') {
        ++length;
    }
    dos::display_string(&label_padding.chars[length]);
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

// Where DOS cannot tell, the report takes the screen, as a pause too many loses nothing.
bool find_standard_output() {
    uint16_t info;
    to_screen = !dos::get_device_info(standard_output, info) ||
                (info & (character_device | null_device)) == character_device;
    return to_screen;
}

void scroll_clear() {
    for (int line = 0; line < screen_lines; ++line) {
        new_line();
    }
}

// Any key, typed early or not, goes on, and type-ahead is left alone. DOS gives an extended key
// (an arrow, a function key) as a 0 and then its scan code: the scan code is the same key's, so
// it is read too, unechoed, and the next pause waits for a key of its own.
void pause_page() {
    new_line();
    if (!to_screen) {
        return;
    }
    put_text(pause_prompt);
    if (dos::read_key_echo() == 0) {
        dos::read_key_no_echo();
    }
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
