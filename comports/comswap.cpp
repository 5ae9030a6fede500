// comswap: leaves the COM1 and COM2 entries exchanged with respect to the record.
#include "com_ports.h"

extern "C" const char program_help[] = "Swaps COM1 and COM2 until COMRESTR.\r\n"
                                       "COMSWAP [/?]  Returns 1 if refused.\r\n$";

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
