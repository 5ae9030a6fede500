// BXEXIT.COM: ends the Bochs that runs it. The string "Shutdown" written byte by byte to port
// 8900h makes Bochs quit with exit status 1 and log the shutdown as the reason, which tells the
// tests that the batch file ran to its end and not that the machine crashed or reset.
#include "helper.h"

namespace {

constexpr uint16_t shutdown_port = 0x8900;
constexpr char shutdown_text[] = "Shutdown";

} // namespace

void helper_main() {
    for (const char* c = shutdown_text; *c != '\0'; ++c) {
        asm volatile("outb %%al, %%dx" : : "a"(static_cast<uint8_t>(*c)), "d"(shutdown_port));
    }
}
