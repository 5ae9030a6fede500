// The report's bytes on their way to standard output. They are collected in a block, and each
// block goes out by one write of DOS.
#pragma once

#include "dialect.h"

#include <stdint.h>

namespace sysreport {

// A device that takes a while to answer each request (a serial port, a missing printer) makes one
// wait per block, not per byte. The DOS tests take this figure from here.
PROGRAM_CONSTANT uint16_t output_block_size = 128;

// Adds a byte to the block and writes the block once it is full.
void hold_byte(uint8_t character);
// Writes what is collected. Where DOS writes fewer bytes than it was given, as on a full disk, or
// refuses them, the report ends there with a message on standard error and return code 1.
void flush_output();

} // namespace sysreport
