// QEXIT.COM: ends the QEMU that runs it. A byte written to the isa-debug-exit device at port F4h
// stops QEMU with exit status (byte << 1) | 1, so the tests learn that the batch file ran to its
// end; nothing else in the machine can produce that status.
#include "helper.h"

namespace {

constexpr uint16_t debug_exit_port = 0xF4;

} // namespace

void helper_main() { asm volatile("outb %%al, %%dx" : : "a"(uint8_t{0}), "d"(debug_exit_port)); }
