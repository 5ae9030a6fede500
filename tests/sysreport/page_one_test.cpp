#include "console.h"
#include "fake_dos.h"
#include "section_machine.h"
#include "sections.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

constexpr uint16_t psp = 0x1000;
// The prefix's fields are written by DOS's offsets, not by dos_values.h's names, on purpose: an
// independent check of the report's.
constexpr uint16_t environment = 0x2000; // above the prefix, so a whole segment of it fits

std::string start_line(dos::Date date, dos::Time time) {
    fake::Scenario scenario;
    scenario.date = date;
    scenario.time = time;
    reset_for_sections(scenario);
    sysreport::report_start_time();
    return fake::output();
}

// The weekday comes from the fourth date field, with 0 for Sunday, and is printed as DOS gives it.
// The hundredths 4, 40 and 10 must come out as .04, .40 and .10, so losing a zero at either end
// shows up.
TEST(StartTime, LineForms) {
    struct Case {
        dos::Date date;
        dos::Time time;
        const char* expected;
    };
    // Hour, minute and second have no leading zeros; the hundredths, a fraction, always two digits.
    const Case cases[] = {
        {{1995, 3, 8, 3}, {9, 5, 3, 7}, "Program Started : Wed Mar 8, 1995     9:5:3.07\r\n"},
        {{2000, 1, 1, 6}, {0, 0, 0, 0}, "Program Started : Sat Jan 1, 2000     0:0:0.00\r\n"},
        {{2026, 12, 31, 4},
         {23, 59, 45, 7},
         "Program Started : Thu Dec 31, 2026     23:59:45.07\r\n"},
        {{2026, 12, 25, 5},
         {14, 10, 14, 4},
         "Program Started : Fri Dec 25, 2026     14:10:14.04\r\n"},
        {{2026, 12, 25, 5},
         {14, 10, 14, 40},
         "Program Started : Fri Dec 25, 2026     14:10:14.40\r\n"},
        {{2026, 12, 25, 5},
         {14, 10, 14, 10},
         "Program Started : Fri Dec 25, 2026     14:10:14.10\r\n"},
        {{1980, 6, 15, 0},
         {12, 30, 59, 99},
         "Program Started : Sun Jun 15, 1980     12:30:59.99\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(start_line(c.date, c.time), c.expected);
    }
}

// Output alone can't show when DOS was asked, so this compares the transcript, which keeps text
// and calls in order. Asking for the time last makes it the moment the line is finished.
TEST(StartTime, DateIsAskedAfterTheLabelAndTimeAfterTheGap) {
    start_line({1995, 3, 8, 3}, {9, 5, 3, 7});
    EXPECT_EQ(fake::transcript(),
              "Program Started : [get_date]Wed Mar 8, 1995     [get_time]9:5:3.07\r\n");
}

TEST(StartTime, ImpossibleDayOrMonthStaysInsideTheTables) {
    EXPECT_EQ(start_line({1995, 13, 8, 7}, {9, 5, 3, 7}),
              "Program Started : ??? ??? 8, 1995     9:5:3.07\r\n");
    EXPECT_EQ(start_line({1995, 0, 8, 255}, {9, 5, 3, 7}),
              "Program Started : ??? ??? 8, 1995     9:5:3.07\r\n");
}

// Runs the process section over an environment block (and whatever follows it in memory).
std::string process_section(const std::string& block, uint16_t bytes_left = 0xFEF0) {
    fake::Scenario scenario;
    scenario.psp_segment = psp;
    reset_for_sections(scenario);
    fake::memory().write_word(psp, 0x002C, environment);
    fake::memory().write_word(psp, 0x0006, bytes_left);
    fake::memory().write_bytes(environment, 0, block.data(), static_cast<uint32_t>(block.size()));
    sysreport::psp_segment = psp;
    sysreport::report_process();
    return fake::output();
}

// The two addresses are the psp and environment constants in hex, so they must change together.
const std::string section_head = "Program Segment Address is at          : 1000H\r\n"
                                 "Environment Space begins at            : 2000H\r\n"
                                 "\r\n"
                                 "Environment Space contains:\r\n"
                                 "\r\n";
// FEF0H is the default bytes_left of process_section; a call that passes another value can't be
// compared with this tail.
const std::string section_tail = "\r\n"
                                 "Bytes left in current segment          : FEF0H\r\n";

TEST(ProcessSection, EnvironmentListings) {
    struct Case {
        const char* name;
        std::string block;
        std::string listing;
    };
    const Case cases[] = {
        {"two strings", "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\DOS\0\0"s,
         "\tCOMSPEC=C:\\COMMAND.COM\r\n\tPATH=C:\\DOS\r\n"},
        {"dollar and control characters written whole", "A=x$y\0B=\x1b[0m\x07\t\0\0"s,
         "\tA=x$y\r\n\tB=\x1b[0m\x07\t\r\n"},
        // DOS ends the strings with an empty one, so a first byte of NUL leaves none to list.
        {"empty block", "\0\0"s, ""},
        {"first byte NUL, second not", "\0X=1\0\0"s, ""},
        {"nothing after the double NUL", "A=1\0\0\x01\0C:\\SYSREPRT.COM\0"s, "\tA=1\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process_section(c.block), section_head + c.listing + section_tail) << c.name;
    }
}

// Segment 0 means that the program has no environment: nothing is listed and nothing read there,
// where the interrupt vectors lie.
TEST(ProcessSection, EnvironmentSegmentZeroListsNothing) {
    fake::Scenario scenario;
    scenario.psp_segment = psp;
    reset_for_sections(scenario);
    fake::memory().write_word(psp, 0x0006, 0xFEF0);
    fake::memory().write_word(0, 0, 0x1234);
    sysreport::psp_segment = psp;
    sysreport::report_process();
    EXPECT_EQ(fake::output(), "Program Segment Address is at          : 1000H\r\n"
                              "Environment Space begins at            : 0000H\r\n"
                              "\r\n"
                              "Environment Space contains:\r\n"
                              "\r\n" +
                                  section_tail);
    for (const fake::Event& event : fake::events()) {
        EXPECT_FALSE(event.call == fake::Call::peek_byte && event.first == 0) << event.second;
    }
}

TEST(ProcessSection, EachLabelIsWrittenBeforeItsValueIsRead) {
    // 0x00A5 also checks that the leading zeros of a word are kept.
    process_section("A=1\0\0"s, 0x00A5);
    const std::string transcript = fake::transcript();
    EXPECT_NE(
        transcript.find("Environment Space begins at            : [peek_word 1000:002C]2000H"),
        std::string::npos)
        << transcript;
    EXPECT_NE(
        transcript.find("Bytes left in current segment          : [peek_word 1000:0006]00A5H"),
        std::string::npos)
        << transcript;
}

TEST(ProcessSection, BlockWithoutClosingNulEndsAtItsSegment) {
    const std::string filler(0x10000, 'E');
    fake::Scenario scenario;
    scenario.psp_segment = psp;
    reset_for_sections(scenario);
    fake::memory().write_word(psp, 0x002C, environment);
    fake::memory().write_bytes(environment, 0, filler.data(), 0x10000);
    // The next segment starts with what would look like more strings.
    fake::memory().write_bytes(environment + 0x1000, 0, "NEXT\0\0", 6);
    sysreport::psp_segment = psp;
    sysreport::report_process();

    for (const fake::Event& event : fake::events()) {
        if (event.call == fake::Call::peek_byte) {
            ASSERT_EQ(event.first, environment);
        }
    }
    EXPECT_EQ(fake::count(fake::Call::peek_byte), 0x10000u);
    const std::string out = fake::output();
    EXPECT_EQ(out.find("NEXT"), std::string::npos);
    EXPECT_NE(out.find("\t" + filler + "\r\n\r\nBytes left"), std::string::npos);
}

// The NUL at 0xFFFF closes the string, but the second NUL that normally ends the list would fall
// at 0x10000, outside the segment. The list must end there without another line or a read from
// offset 0.
TEST(ProcessSection, NulInTheLastByteOfTheSegmentEndsTheList) {
    std::string block(0x10000, 'E');
    block[0xFFFF] = '\0';
    EXPECT_EQ(process_section(block),
              section_head + "\t" + block.substr(0, 0xFFFF) + "\r\n" + section_tail);
}

} // namespace
