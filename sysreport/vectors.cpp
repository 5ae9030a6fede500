// Page 3: where interrupt vectors 20h to 24h point, and the handler addresses kept in the
// program segment prefix. The two are never compared: each is written as read.
#include "console.h"
#include "dos_values.h"
#include "sections.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char vectors_heading[] = "Interrupt Vector Addresses:\r\n";
PROGRAM_CONSTANT uint8_t first_vector = 0x20;
// Every label of the page has its vector in the same column, so one length serves them all.
typedef char VectorLabel[sizeof "Program terminate address (20H)"];
static_assert(sub_item_indent + sizeof(VectorLabel) - 1 <= label_text_width,
              "a label's text fits before its ': '");
PROGRAM_CONSTANT VectorLabel vector_labels[] = {
    "Program terminate address (20H)", "DOS function request addr (21H)",
    "Terminate address         (22H)", "Control C exit address    (23H)",
    "Fatal error abort address (24H)",
};

PROGRAM_CONSTANT char psp_heading[] = "Address from Program Segment Prefix:\r\n";

struct PspField {
    VectorLabel label;
    uint16_t offset; // of the offset word; the segment word follows it
};
PROGRAM_CONSTANT PspField psp_fields[] = {
    {"Program terminate address (22H)", dos::psp_terminate_address},
    {"Control-C address         (23H)", dos::psp_control_c_address},
    {"Critical err handler addr (24H)", dos::psp_critical_error_address},
};

} // namespace

void report_interrupt_vectors() {
    put_text(vectors_heading);
    for (unsigned i = 0; i < COUNT_OF(vector_labels); ++i) {
        put_sub_item_label_text(vector_labels[i]);
        put_far_address(dos::get_interrupt_vector(static_cast<uint8_t>(first_vector + i)));
        new_line();
    }
}

// Segment word first on the page, as it is read, although memory holds the offset first.
void report_psp_addresses() {
    new_line();
    put_text(psp_heading);
    for (unsigned i = 0; i < COUNT_OF(psp_fields); ++i) {
        const PspField& field = psp_fields[i];
        put_sub_item_label_text(field.label);
        put_hex_word(dos::peek_word(psp_segment, static_cast<uint16_t>(field.offset + 2)));
        put_hex_word(dos::peek_word(psp_segment, field.offset));
        put_char('H');
        new_line();
    }
}

} // namespace sysreport
