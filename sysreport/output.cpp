#include "output.h"

#include "dos_services.h"

namespace sysreport {
namespace {

char output_block[output_block_size];
uint16_t output_held;

// To standard error, as standard output is where the bytes were lost.
PROGRAM_CONSTANT char incomplete[] = "Disk full: the report is incomplete.\r\n";

} // namespace

// A write of no bytes would cut a file short at its position, so an empty block is not written.
void flush_output() {
    const uint16_t count = output_held;
    output_held = 0;
    if (count != 0 && dos::write_handle(dos::standard_output, output_block, count) != count) {
        dos::end_with_error(incomplete, sizeof incomplete - 1);
    }
}

void hold_byte(uint8_t character) {
    output_block[output_held++] = static_cast<char>(character);
    if (output_held == output_block_size) {
        flush_output();
    }
}

} // namespace sysreport
