#include "console.h"

namespace sysreport {

PROGRAM_CONSTANT char something_wrong[] = "Sorry, there is something wrong.";

namespace {

PROGRAM_CONSTANT char hex_digits[] = "0123456789ABCDEF";

// What follows a label's text: the blanks that take it to its column, then ": ". A label of n
// characters writes this from its nth character on.
PROGRAM_CONSTANT char label_padding[] = "                                       : ";
static_assert(sizeof label_padding == label_text_width + sizeof ": ", "blanks up to the column");

PROGRAM_CONSTANT char sub_item_blanks[] = "       ";
static_assert(sizeof sub_item_blanks == sub_item_indent + 1, "the indent");

PROGRAM_CONSTANT char on_answer[] = "ON\r\n";
PROGRAM_CONSTANT char off_answer[] = "OFF\r\n";

} // namespace

uint16_t put_text(const char* text) {
    uint16_t length = 0;
    for (; text[length] != 0; ++length) {
        put_char(static_cast<uint8_t>(text[length]));
    }
    return length;
}

void put_label_text(const char* text) { put_text(&label_padding[put_text(text)]); }

void put_sub_item_line(const char* text) {
    put_text(sub_item_blanks);
    put_text(text);
}

void put_sub_item_label_text(const char* text) {
    put_text(sub_item_blanks);
    put_text(&label_padding[sub_item_indent + put_text(text)]);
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

// Decimal digits collect least significant first. There is at least one division, so 0 gives "0".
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
