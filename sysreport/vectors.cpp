// Page 3: where interrupt vectors 20h to 24h point, and the handler addresses kept in the
// program segment prefix. The two are never compared: each is written as read.
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

constexpr Text vectors_heading = "Interrupt Vector Addresses:\r\n$";
constexpr uint8_t first_vector = 0x20;
constexpr Label vector_labels[] = {
    "       Program terminate address (20H) : $", "       DOS function request addr (21H) : $",
    "       Terminate address         (22H) : $", "       Control C exit address    (23H) : $",
    "       Fatal error abort address (24H) : $",
};

constexpr Text psp_heading = "Address from Program Segment Prefix:\r\n$";

struct PspField {
    Label label;
    uint16_t offset; // of the offset word; the segment word follows it
};
constexpr PspField psp_fields[] = {
    {"       Program terminate address (22H) : $", 0x000A},
    {"       Control-C address         (23H) : $", 0x000E},
    {"       Critical err handler addr (24H) : $", 0x0012},
};

} // namespace

void report_interrupt_vectors() {
    put_text(vectors_heading);
    uint8_t number = first_vector;
    for (const Label& label : vector_labels) {
        put_text(label);
        put_far_address(dos::get_interrupt_vector(number++));
        new_line();
    }
}

// Segment word first on the page, as it is read, although memory holds the offset first.
void report_psp_addresses() {
    new_line();
    put_text(psp_heading);
    for (const PspField& field : psp_fields) {
        put_text(field.label);
        put_hex_word(dos::peek_word(psp_segment, static_cast<uint16_t>(field.offset + 2)));
        put_hex_word(dos::peek_word(psp_segment, field.offset));
        put_char('H');
        new_line();
    }
}

} // namespace sysreport
