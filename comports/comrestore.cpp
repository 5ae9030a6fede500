// comrestore: leaves the COM1 and COM2 entries as the record holds them.
#include "com_ports.h"

namespace comports {
namespace {

constexpr Direction as_recorded = {saved_com1, saved_com2, "COM1: and COM2: vectors restored.\r\n"};

uint16_t exit_status;

} // namespace

void restore_com_ports(dos::FarAddress, dos::FarAddress exit_status_address) {
    rewrite_com_ports(as_recorded, exit_status_address);
}

} // namespace comports

void program_entry() {
    using namespace comports;
    exit_status = 0;
    restore_com_ports({0, dos::entry_psp_segment()}, dos::far_address_of(exit_status));
    dos::end_program(static_cast<uint8_t>(exit_status));
}
