#include "pause_decision.h"

#include "fake_dos.h"

#include <gtest/gtest.h>

namespace {

using namespace sysreport;

// The device information words are the fake's, but the fake runs nothing here: the decision is
// a function of the two words and the BIOS's row count alone.
constexpr uint16_t console = fake::keyboard_and_screen;
constexpr uint16_t serial_port = fake::serial_device;
constexpr uint16_t printer = fake::printer_device;
constexpr uint16_t null_device = fake::null_device;
constexpr uint16_t file = fake::disk_file;

TEST(PauseDecision, FromTheDeviceWordsAndTheRowsTheBiosKeeps) {
    const struct {
        const char* name;
        uint16_t output;
        uint16_t input;
        uint8_t rows_less_one;
        bool pauses;
        bool pauses_when_full;
        bool input_from_file;
        uint8_t rows;
    } cases[] = {
        {"the console", console, console, 24, true, true, false, 25},
        {"the console of 50 rows", console, console, 49, true, true, false, 50},
        {"the console of 60 rows", console, console, 59, true, true, false, 60},
        {"the console, no EGA or VGA", console, console, 0, true, true, false, 25},
        {"the console, fewer than 25 rows", console, console, 20, true, true, false, 25},
        {"the console, more rows than a text mode", console, console, 60, true, true, false, 25},
        {"the console, input from a file", console, file, 24, true, true, true, 25},
        {"a terminal under CTTY", serial_port, serial_port, 49, true, false, false, 25},
        {"the same terminal, its input at an end", serial_port,
         serial_port & ~dos::device_not_at_end, 24, true, false, false, 25},
        {"the same terminal in binary mode", serial_port | dos::device_binary, serial_port, 24,
         true, false, false, 25},
        {"COM1, keys from the keyboard", serial_port, console, 24, false, false, false, 25},
        {"a printer, keys from the keyboard", printer, console, 24, false, false, false, 25},
        {"a printer, input from COM1", printer, serial_port, 24, false, false, false, 25},
        {"a file", file, console, 24, false, false, false, 25},
        {"a file, input from a file", file, file, 24, false, false, true, 25},
        {"NUL", null_device, console, 24, false, false, false, 25},
        {"NUL as both", null_device, null_device, 24, false, false, false, 25},
    };
    for (const auto& c : cases) {
        const PauseDecision decision = decide_pauses(c.output, c.input, c.rows_less_one);
        EXPECT_EQ(decision.pauses, c.pauses) << c.name;
        EXPECT_EQ(decision.pauses_when_full, c.pauses_when_full) << c.name;
        EXPECT_EQ(decision.input_from_file, c.input_from_file) << c.name;
        EXPECT_EQ(decision.rows, c.rows) << c.name;
    }
}

} // namespace
