// Page 2, after the drive: the DOS version, OEM and user numbers, and the Control C check.
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char version_label[] = "DOS version number is";
PROGRAM_CONSTANT char oem_label[] = "OEM number is";
PROGRAM_CONSTANT char user_label[] = "User number is";
PROGRAM_CONSTANT char break_label[] = "Control C check (Break status) is";

} // namespace

dos::DosVersion running_version;

// The version is asked before anything is written, and kept for the country heading of page 4.
void report_version() {
    dos::DosVersion& version = running_version;
    dos::get_version(version);

    put_label(version_label);
    put_dec_byte(version.major);
    put_char('.');
    if (version.minor <= 9) {
        put_char('0');
    }
    put_dec_byte(version.minor);
    new_line();

    put_label(oem_label);
    put_dec_byte(version.oem_number);
    new_line();

    // 24 bits in the 32-bit form, so the first two digits are always 00.
    put_label(user_label);
    put_hex_long_h(version.user_number_high, version.user_number_low);
    new_line();
}

void report_break_flag() {
    put_label(break_label);
    put_on_off(dos::get_break_flag());
}

} // namespace sysreport
