// Console output of the report: every byte goes out through display_char or display_string.
#pragma once

#include "dialect.h"
#include "dos_services.h"

#include <stddef.h>
#include <stdint.h>

namespace sysreport {

// A value label: its text padded to 39 characters, then ": ", so every value starts in column 42.
// Labels are stored without the padding, which put_label writes.
PROGRAM_CONSTANT size_t label_text_width = 39;
PROGRAM_CONSTANT size_t value_label_width = label_text_width + 2;

// A report text, stored with the '$' that display_string stops at and holding no other '$'. The
// length is the type's, so a text of another length does not compile. A LabelText is a value
// label's text, at most label_text_width characters and not ending in a blank. GCC checks both as
// it compiles them; to Open Watcom they are plain aggregates, and only a label's length is checked.
#if PROGRAM_CONSTEVAL_CHECKS
template <size_t N> struct Text {
    char chars[N];
    consteval Text(const char (&text)[N]) : chars{} {
        if (N < 2 || text[N - 2] != '$') {
            malformed_report_text();
        }
        for (size_t i = 0; i < N; ++i) {
            if (text[i] == '$' && i != N - 2) {
                malformed_report_text();
            }
            chars[i] = text[i];
        }
    }

    // Never defined as constexpr: reaching it while a text is checked stops the build.
    static void malformed_report_text();
};

template <size_t N> struct LabelText : Text<N> {
    static_assert(N - 2 <= label_text_width, "a label's text fits before its ': '");
    consteval LabelText(const char (&text)[N]) : Text<N>(text) {
        if (N < 3 || text[N - 3] == ' ' || text[N - 3] == ':') {
            Text<N>::malformed_report_text();
        }
    }
};
#else
template <size_t N> struct Text { char chars[N]; };

// Not derived from Text, as a derived class would be no aggregate in C++98.
template <size_t N> struct LabelText {
    static_assert(N - 2 <= label_text_width, "a label's text fits before its ': '");
    char chars[N];
};
#endif

// A report text, or a value label's text, of its own length, named once.
#define REPORT_TEXT(name, text) PROGRAM_CONSTANT Text<sizeof(text)> name = {text}
#define REPORT_LABEL(name, text) PROGRAM_CONSTANT LabelText<sizeof(text)> name = {text}

// Any report text, whatever its length, so that texts chosen by a value can share one table:
// {text.chars}, which both compilers take as constant data.
struct TextRef {
    const char* chars;
};

PROGRAM_CONSTANT uint8_t tab = 0x09;

// Written where DOS refuses the current directory or the country record.
REPORT_TEXT(something_wrong, "Sorry, there is something wrong.$");

void put_char(uint8_t character);
template <size_t N> inline void put_text(const Text<N>& text) { dos::display_string(text.chars); }
inline void put_text(TextRef text) { dos::display_string(text.chars); }
// A value label: its text, the blanks up to its column, then ": ".
void put_label_text(const char* text);
template <size_t N> inline void put_label(const LabelText<N>& label) {
    put_label_text(label.chars);
}
// Text from outside the program: each byte before the first NUL, at most size bytes, then a line
// end.
void put_asciz_line(const uint8_t* text, size_t size);
void new_line();
void put_hex_word(uint16_t value);
void put_dec_byte(uint8_t value);
void put_dec_word(uint16_t value);
// Asks DOS where standard output goes, and keeps the answer for pause_page: true where someone
// reads it as it is written, on the screen or a terminal under CTTY. Only there does the report
// clear the screen and pause; to a file, a pipe or NUL it writes neither the clearing lines nor
// the prompts, and reads no key.
bool find_standard_output();
void scroll_clear();
void pause_page();

// A byte count of up to 48 bits: a cluster of up to 32 bits times a 16-bit count, kept in words
// so that 16-bit code needs no 64-bit arithmetic.
struct WideValue {
    uint16_t above; // bits 32..47
    uint16_t high;
    uint16_t low;
};

// Line forms shared by the sections; each _h form writes its hexadecimal digits and then "H".
void put_hex_word_h(uint16_t value);
void put_hex_long_h(uint16_t high, uint16_t low);
// Writes eight digits; a value beyond 32 bits gets the digits above them in front, as many as it
// needs.
void put_hex_wide_h(const WideValue& value);
void put_far_address(dos::FarAddress address);
void put_on_off(uint8_t flag);

} // namespace sysreport
