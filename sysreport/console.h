// Console output of the report: every byte is collected here and goes out to standard output in
// blocks, through write_handle.
#pragma once

#include "dialect.h"
#include "dos_services.h"

#include <stddef.h>
#include <stdint.h>

namespace sysreport {

// A value label: its text padded to 39 characters, then ": ", so every value starts in column 42.
// A sub-item's label, under a heading, is indented by 7 blanks first. Labels are stored without
// the blanks, which put_label writes.
PROGRAM_CONSTANT size_t label_text_width = 39;
PROGRAM_CONSTANT size_t value_label_width = label_text_width + 2;
PROGRAM_CONSTANT size_t sub_item_indent = 7;

// A report text, stored with the '$' that display_string stops at and holding no other '$'. The
// length is the type's, so a text of another length does not compile. A LabelText is a value
// label's text, or a sub-item's with its indent, short enough to leave its ": " in column
// 40 and with no blank or ':' of its own at either end. GCC checks them all as it compiles them;
// to Open Watcom they are plain aggregates, and only a label's length is checked.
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

template <size_t N, size_t Indent> struct LabelText : Text<N> {
    static_assert(Indent + N - 2 <= label_text_width, "a label's text fits before its ': '");
    consteval LabelText(const char (&text)[N]) : Text<N>(text) {
        if (N < 3 || text[0] == ' ' || text[N - 3] == ' ' || text[N - 3] == ':') {
            Text<N>::malformed_report_text();
        }
    }
};
#else
template <size_t N> struct Text { char chars[N]; };

// Not derived from Text, as a derived class would be no aggregate in C++98.
template <size_t N, size_t Indent> struct LabelText {
    static_assert(Indent + N - 2 <= label_text_width, "a label's text fits before its ': '");
    char chars[N];
};
#endif

// A report text, a value label's text or a sub-item's label text, of its own length, named once.
#define REPORT_TEXT(name, text) PROGRAM_CONSTANT Text<sizeof(text)> name = {text}
#define REPORT_LABEL(name, text) PROGRAM_CONSTANT LabelText<sizeof(text), 0> name = {text}
#define REPORT_SUB_ITEM_LABEL(name, text)                                                          \
    PROGRAM_CONSTANT LabelText<sizeof(text), sub_item_indent> name = {text}

// Any report text, whatever its length, so that texts chosen by a value can share one table:
// {text.chars}, which both compilers take as constant data.
struct TextRef {
    const char* chars;
};

PROGRAM_CONSTANT uint8_t tab = 0x09;

// Written where DOS refuses the current directory or the country record; stored once, in
// console.cpp, for every source that writes it.
#define SOMETHING_WRONG_TEXT "Sorry, there is something wrong.$"
extern const Text<sizeof(SOMETHING_WRONG_TEXT)> something_wrong;

// Every byte of the report goes out through put_char or put_chars.
void put_char(uint8_t character);
// A text's characters ahead of its '$'; gives back how many they are.
uint16_t put_chars(const char* text);
template <size_t N> inline void put_text(const Text<N>& text) { put_chars(text.chars); }
inline void put_text(TextRef text) { put_chars(text.chars); }
// A line under a heading, indented as a sub-item's label is.
void put_sub_item_line(TextRef text);
// A value label: its indent, its text, the blanks up to its column, then ": ".
void put_label_text(const char* text);
void put_sub_item_label_text(const char* text);
template <size_t N> inline void put_label(const LabelText<N, 0>& label) {
    put_label_text(label.chars);
}
template <size_t N> inline void put_label(const LabelText<N, sub_item_indent>& label) {
    put_sub_item_label_text(label.chars);
}
// A sub-item's label of any length, so that labels can share a table: {label.chars}.
struct SubItemLabelRef {
    const char* chars;
};
template <size_t N>
inline SubItemLabelRef sub_item_label(const LabelText<N, sub_item_indent>& label) {
    // Assigned rather than initialised: Open Watcom would keep a brace-initialised local of each
    // instance in storage of its own, past the .bss that start-up clears.
    SubItemLabelRef ref;
    ref.chars = label.chars;
    return ref;
}
inline void put_label(SubItemLabelRef label) { put_sub_item_label_text(label.chars); }
// Text from outside the program: each byte before the first NUL, at most size bytes, then a line
// end.
void put_asciz_line(const uint8_t* text, size_t size);
void new_line();
void put_hex_word(uint16_t value);
void put_dec_byte(uint8_t value);
void put_dec_word(uint16_t value);
// Asks DOS where standard output goes, before anything is written, and keeps the answer for
// scroll_clear and pause_page. True where someone reads the report as it is written and can
// answer a pause: on the console, or on a terminal that is both standard input and output (CTTY
// COM1). Only there does the report clear the screen and pause; to a printer, any other device, a
// file, a pipe or NUL it writes neither the clearing lines nor the prompts, and reads no key. On
// the console alone, a page longer than the screen also pauses, with the same prompt, each time
// the screen is full, and goes on without clearing it.
bool find_standard_output();
// As many line ends as the screen has rows, once find_standard_output has looked: those the EGA
// or VGA BIOS keeps on the console, else 25.
void scroll_clear();
void pause_page();
// Writes what is collected. Where DOS writes fewer bytes than it was given, as on a full disk, or
// refuses them, the report ends there with a message on standard error and return code 1.
void flush_output();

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
