#include "com_ports.h"

#include "writer.h"

namespace comports {
namespace {

void copy_word(uint16_t from, uint16_t to) {
    dos::poke_word(bios_data_segment, to, dos::peek_word(bios_data_segment, from));
}

} // namespace

uint16_t exit_status;

void record_com_ports() {
    if (dos::peek_word(bios_data_segment, saved_com1) != 0) {
        return;
    }
    copy_word(com1_entry, saved_com1);
    copy_word(com2_entry, saved_com2);
}

// The table is written from the record alone, whatever it held before.
void rewrite_com_ports(const Direction& direction, dos::FarAddress exit_status_address) {
    record_com_ports();
    copy_word(direction.com1_source, com1_entry);
    copy_word(direction.com2_source, com2_entry);
    write_asciz(dos::far_address_of(direction.message, sizeof direction.message));
    dos::poke_word(exit_status_address.segment, exit_status_address.offset, 0);
}

} // namespace comports
