// comswap: leaves the COM1 and COM2 entries exchanged with respect to the record.
#include "comports.h"
#include "program_version.h"

extern "C" const char program_help[] =
    "COMSWAP " DOSTOOLS_VERSION "\r\n"
    "Exchanges the COM1 and COM2 entries of the BIOS serial-port table, and keeps\r\n"
    "them so when run again; COMRESTR puts them back. IRQs stay as they are. The\r\n"
    "first run of either since the machine started records the two entries.\r\n"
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
