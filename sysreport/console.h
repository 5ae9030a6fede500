// The line forms of the report: its texts, value labels and numbers, written through put_char.
#pragma once

#include "dialect.h"
#include "dos_services.h"
#include "screen.h"

#include <stddef.h>
#include <stdint.h>

namespace sysreport {

// A value label's text is padded with blanks to 39 characters and followed by ": ", so every
// value starts in column 42. A sub-item's label, under a heading, is indented by 7 blanks first.
PROGRAM_CONSTANT size_t label_text_width = 39;
PROGRAM_CONSTANT size_t sub_item_indent = 7;

PROGRAM_CONSTANT uint8_t tab = 0x09;

// A report text is a character array, PROGRAM_CONSTANT char name[] = "...", and is written up to
// the NUL that ends it. A label is such a text too, stored without the indent, blanks and ": "
// that put_label and put_sub_item_label add.

// A value label: its text, the blanks up to its column, then ": ".
void put_label_text(const char* text);
// A sub-item's label: its indent, then as a value label. A table whose row type is the text
// itself, of one length for all its labels, checks that length where it declares the type.
void put_sub_item_label_text(const char* text);

#if PROGRAM_CONSTEVAL_CHECKS
// GCC checks each label where the program names it, as the label converts to this type at
// compile time: its text fits before its ": " and has no blank or ':' at either end.
template <size_t Indent> class LabelText {
  public:
    template <size_t N> consteval LabelText(const char (&text)[N]) : chars(text) {
        static_assert(Indent + N - 1 <= label_text_width, "a label's text fits before its ': '");
        if (N < 2 || text[0] == ' ' || text[N - 2] == ' ' || text[N - 2] == ':') {
            malformed_label();
        }
    }
    constexpr operator const char*() const { return chars; }

  private:
    // Never defined as constexpr: reaching it while a label is checked stops the build.
    static void malformed_label();
    const char* chars;
};
typedef LabelText<0> Label;
typedef LabelText<sub_item_indent> SubItemLabel;

inline void put_label(Label label) { put_label_text(label); }
inline void put_sub_item_label(SubItemLabel label) { put_sub_item_label_text(label); }
#else
// Open Watcom takes a label as a pointer to its text. Where the program writes a label by its
// name, the type of the text gives its length, which Open Watcom checks. A label that a table
// holds comes as a pointer, whose size says nothing: GCC checks those.
typedef const char* Label;
typedef const char* SubItemLabel;

template <typename Text> inline void put_label(const Text& label) {
    static_assert(sizeof(Text) <= label_text_width + 1, "a label's text fits before its ': '");
    put_label_text(label);
}
template <typename Text> inline void put_sub_item_label(const Text& label) {
    static_assert(sub_item_indent + sizeof(Text) <= label_text_width + 1,
                  "a label's text fits before its ': '");
    put_sub_item_label_text(label);
}
#endif

// Written where DOS refuses the current directory or the country record.
extern const char something_wrong[];

// A text's characters before its NUL; gives back how many they are.
uint16_t put_text(const char* text);
// A line under a heading, indented as a sub-item's label is.
void put_sub_item_line(const char* text);
// Text from outside the program: each byte before the first NUL, at most size bytes, then a line
// end.
void put_asciz_line(const uint8_t* text, size_t size);
void new_line();
void put_hex_word(uint16_t value);
void put_dec_byte(uint8_t value);
void put_dec_word(uint16_t value);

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
