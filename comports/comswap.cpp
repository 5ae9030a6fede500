// comswap: leaves the COM1 and COM2 entries exchanged with respect to the record.
#include "comports.h"

extern "C" const char program_help[] =
    "Exchanges the COM1 and COM2 port addresses in the BIOS data area; COMRESTR\r\n"
    "puts them back. Interrupt lines (IRQs) stay as they are. The first run of\r\n"
    "either since the machine started records the two addresses.\r\n"
    "COMSWAP [/?]\r\n"
    "  /?  Shows this help.\r\n"
    "Returns 0 when done, 1 for a wrong argument or any other refusal.\r\n$";

namespace comports {
namespace {

PROGRAM_CONSTANT Direction exchanged = {saved_com2, saved_com1,
                                        "COM1: and COM2: vectors switched.\r\n"};

} // namespace

void swap_com_ports(dos::FarAddress, dos::FarAddress exit_status_address) {
    rewrite_com_ports(exchanged, exit_status_address);
}

} // namespace comports

void program_entry() { comports::start_up<comports::swap_com_ports>(); }
