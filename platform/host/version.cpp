// The DOS the simulated machine runs: MS-DOS 5.00.
#include "dos_services.h"

namespace host {
namespace {

constexpr uint8_t microsoft_oem = 0xFF;
// A retail copy carries no user serial number.
constexpr dos::DosVersion dos_5_00 = {5, 0, microsoft_oem, 0, 0};
// The Control C check, off as DOS starts.
constexpr uint8_t break_setting = 0;

} // namespace
} // namespace host

namespace dos {

void get_version(DosVersion& version) { version = host::dos_5_00; }

uint8_t get_break_flag() { return host::break_setting; }

} // namespace dos
