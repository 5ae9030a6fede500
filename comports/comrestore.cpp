// comrestore: leaves the COM1 and COM2 entries as the record holds them.
#include "comports.h"
#include "program_version.h"

extern "C" const char program_help[] =
    "COMRESTR " DOSTOOLS_VERSION "\r\n"
    "Puts back the COM1 and COM2 entries of the BIOS serial-port table, as the\r\n"
    "first run of COMSWAP or COMRESTR since the PC started recorded them.\r\n"
    "COMRESTR [/?]\r\n"
    "  /?  Shows this help.\r\n"
    "Returns 0 when done, 1 for a wrong argument or any other refusal.\r\n$";

namespace comports {
namespace {

PROGRAM_CONSTANT Direction as_recorded = {saved_com1, saved_com2,
                                          "COM1: and COM2: vectors restored.\r\n"};

} // namespace

void restore_com_ports(dos::FarAddress, dos::FarAddress exit_status_address) {
    rewrite_com_ports(as_recorded, exit_status_address);
}

} // namespace comports

void program_entry() { comports::start_up<comports::restore_com_ports>(); }
