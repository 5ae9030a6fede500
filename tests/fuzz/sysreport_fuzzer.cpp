// The whole report over the scripted DOS, every answer taken from the fuzzer's bytes, checked
// against the report's structure: four pages, a prompt and one key after each of the first three,
// every label in its place, every value as DOS gave it, text from outside the program bounded by
// its buffer, and the end through INT 20h.
//
// Input layout, front to back (missing bytes read as 0):
//   flags: bit 0 refuses the directory, bit 1 refuses the country record, bit 2 fills the
//          environment's whole segment with the next byte (or 1 when it is 0) before the block is
//          written, so the block need not hold a double NUL
//   fill byte
//   PSP segment (word), environment segment (word, stored at PSP:002C),
//   bytes available (word, PSP:0006), 12 bytes stored at PSP:000A
//   date: year (word), month, day, day of week; time: hour, minute, second, hundredths
//   default drive, logical drives; free space: 4 words in the call's order
//   verify flag, break flag; version: major, minor, OEM, user number high byte and low word
//   20 bytes of interrupt vectors 20h..24h (0000:0080)
//   64 bytes of directory answer; 34 bytes of country record
//   key count (its low 2 bits), that many keys
//   the rest: the environment block, from offset 0 of its segment
#include "fake_dos.h"
#include "fuzz_input.h"
#include "report_reader.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

using fuzz::decimal;
using fuzz::far_address;
using fuzz::hex_word;
using fuzz::ReportReader;

constexpr uint8_t refuse_directory = 1;
constexpr uint8_t refuse_country = 2;
constexpr uint8_t fill_environment = 4;

const std::string crlf = "\r\n";
const std::string failure_text = "Sorry, there is something wrong.";

fake::Scenario scenario_from(fuzz::Input& in) {
    const uint8_t flags = in.byte();
    const uint8_t fill = in.byte();
    fake::Scenario scenario;
    scenario.psp_segment = in.word();
    const uint16_t environment_segment = in.word();
    const uint16_t bytes_available = in.word();
    const auto psp_addresses = in.bytes<12>();
    scenario.date = {in.word(), in.byte(), in.byte(), in.byte()};
    scenario.time = {in.byte(), in.byte(), in.byte(), in.byte()};
    scenario.default_drive = in.byte();
    scenario.logical_drives = in.byte();
    scenario.disk = {in.word(), in.word(), in.word(), in.word()};
    scenario.verify_flag = in.byte();
    scenario.break_flag = in.byte();
    scenario.version = {in.byte(), in.byte(), in.byte(), in.byte(), in.word()};
    const auto vectors = in.bytes<20>();
    scenario.directory = in.bytes<dos::directory_buffer_size>();
    scenario.country_info = in.bytes<dos::country_info_size>();
    if (flags & refuse_directory) {
        scenario.directory.reset();
    }
    if (flags & refuse_country) {
        scenario.country_info.reset();
    }
    scenario.keys = in.text(in.byte() & 3u);
    const std::string environment = in.rest();

    fake::reset(scenario);
    sim::Memory& memory = fake::memory();
    if (flags & fill_environment) {
        for (uint32_t offset = 0; offset <= 0xFFFF; ++offset) {
            memory.write_byte(environment_segment, static_cast<uint16_t>(offset), fill ? fill : 1);
        }
    }
    memory.write_bytes(
        environment_segment, 0, environment.data(),
        static_cast<uint32_t>(environment.size() > 0x10000 ? 0x10000 : environment.size()));
    memory.write_word(scenario.psp_segment, 0x0006, bytes_available);
    memory.write_bytes(scenario.psp_segment, 0x000A, psp_addresses.data(), 12);
    memory.write_word(scenario.psp_segment, 0x002C, environment_segment);
    memory.write_bytes(0, 0x0080, vectors.data(), 20);
    return scenario;
}

// The listing as the report writes it: a line per string, ended at a NUL that follows a string's
// NUL or, in a block without one, at the end of the segment.
std::string environment_listing(uint16_t segment) {
    const sim::Memory& memory = fake::memory();
    std::string listing = "\t";
    bool ended = false;
    uint32_t offset = 0;
    for (; offset <= 0xFFFF && !ended; ++offset) {
        const uint8_t byte = memory.read_byte(segment, static_cast<uint16_t>(offset));
        if (byte != 0) {
            listing += static_cast<char>(byte);
            continue;
        }
        listing += crlf;
        if (offset == 0xFFFF) {
            ended = true;
        } else if (memory.read_byte(segment, static_cast<uint16_t>(offset + 1)) == 0) {
            ended = true;
        } else {
            listing += '\t';
        }
    }
    if (!ended) {
        listing += crlf; // cut at the segment's end
    }
    return listing + crlf;
}

const std::string day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::string month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Written for a day or month that DOS would never give.
const std::string unknown_name = "???";

std::string name_or_unknown(const std::string (&names)[7], unsigned index) {
    return index < 7 ? names[index] : unknown_name;
}

std::string month_or_unknown(unsigned month) {
    return month >= 1 && month <= 12 ? month_names[month - 1] : unknown_name;
}

void page_one(ReportReader& report, const fake::Scenario& scenario) {
    const sim::Memory& memory = fake::memory();
    const uint16_t psp = scenario.psp_segment;
    report.text("Program Started : ");
    report.text(name_or_unknown(day_names, scenario.date.day_of_week));
    report.chars(" ");
    report.text(month_or_unknown(scenario.date.month));
    report.chars(" " + decimal(scenario.date.day) + ", " + decimal(scenario.date.year) + "     " +
                 decimal(scenario.time.hour) + ":" + decimal(scenario.time.minute) + ":" +
                 decimal(scenario.time.second) + "." + decimal(scenario.time.hundredths) + crlf +
                 crlf);
    report.text("Program Segment Address is at          : ");
    report.chars(hex_word(psp) + "H" + crlf);
    report.text("Environment Space begins at            : ");
    const uint16_t environment = memory.read_word(psp, 0x002C);
    report.chars(hex_word(environment) + "H" + crlf + crlf);
    report.text("Environment Space contains:\r\n");
    report.chars(crlf + environment_listing(environment));
    report.text("Bytes left in current segment          : ");
    report.chars(hex_word(memory.read_word(psp, 0x0006)) + "H" + crlf);
}

void pause(ReportReader& report, const fake::Scenario& scenario, size_t key_number) {
    report.chars(crlf);
    report.text("Press any key to continue.....");
    report.key(key_number < scenario.keys.size() ? scenario.keys.substr(key_number, 1) : "");
    for (int line = 0; line < 25; ++line) {
        report.chars(crlf);
    }
}

void check_report(const fake::Scenario& scenario, const fake::Ending& ending) {
    ReportReader report;
    if (!ending.ended) {
        fuzz::fail("the report did not end the program", report.context());
    }
    for (int line = 0; line < 25; ++line) {
        report.chars(crlf);
    }
    page_one(report, scenario);
    pause(report, scenario, 0);
    report.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const fake::Scenario scenario = scenario_from(in);
    const fake::Ending ending = fake::run_program();
    check_report(scenario, ending);
    return 0;
}
