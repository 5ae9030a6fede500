#include "comports.h"

#include "writer.h"

namespace comports {
namespace {

uint16_t bios_word(uint16_t offset) { return dos::peek_word(dos::bios_data_segment, offset); }

// Copies one word of the BIOS data area to another. FFFFh and 0 both mean that there is no port.
// A recorded FFFFh stands for an entry of 0, so FFFFh is written as 0. An entry of FFFFh found in
// the table is recorded as 0 in the same way, and software loses nothing by that.
void copy_word(uint16_t from, uint16_t to) {
    const uint16_t value = bios_word(from);
    dos::poke_word(dos::bios_data_segment, to, value == recorded_no_port ? 0 : value);
}

} // namespace

uint16_t exit_status;

void record_com_ports() {
    if (bios_word(saved_com1) != 0) {
        return;
    }
    copy_word(com1_entry, saved_com1);
    copy_word(com2_entry, saved_com2);
    if (bios_word(saved_com1) == 0) {
        dos::poke_word(dos::bios_data_segment, saved_com1, recorded_no_port);
    }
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
