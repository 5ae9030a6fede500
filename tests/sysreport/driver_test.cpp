#include "dos_services.h"
#include "fake_dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Used with 25 for the clearing of the screen, which is nothing but that many line ends.
std::string line_ends(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\r\n";
    }
    return text;
}

// Takes the scenario by value and sets the segment and the keys over whatever the caller had in
// them; other fields are kept. Keys are handed out one per read, so a plain key answers one pause.
fake::Scenario machine(const std::string& keys, fake::Scenario scenario = {}) {
    scenario.psp_segment = 0x1000;
    scenario.keys = keys;
    fake::reset(scenario);
    // The word at offset 2CH of the program segment is the environment's segment and the one at
    // 06H the bytes left; page one shows them as 0F00H and FEF0H. Memory is filled after the reset
    // that sets up the machine.
    fake::memory().write_word(0x1000, 0x002C, 0x0F00);
    fake::memory().write_word(0x1000, 0x0006, 0xFEF0);
    // Thirteen bytes are the 11 characters of the string, its NUL and the second NUL that ends the
    // environment. The length is passed because a C string would stop at the first NUL.
    fake::memory().write_bytes(0x0F00, 0, "PROMPT=$P$G\0\0", 13);
    return scenario;
}

// The segment figures and the PROMPT string come from machine(); the start date and time are the
// fake's default clock, as no test here sets one.
const std::string page_one = "Program Started : Wed Mar 8, 1995     9:5:3.07\r\n"
                             "\r\n"
                             "Program Segment Address is at          : 1000H\r\n"
                             "Environment Space begins at            : 0F00H\r\n"
                             "\r\n"
                             "Environment Space contains:\r\n"
                             "\r\n"
                             "\tPROMPT=$P$G\r\n"
                             "\r\n"
                             "Bytes left in current segment          : FEF0H\r\n";
// Starts with a line end of its own, which leaves an empty line between the page and the prompt.
const std::string prompt = "\r\nPress any key to continue.....";

TEST(ReportDriver, ClearsTheScreenThenWritesPageOneAndItsPause) {
    machine("x");
    const fake::Ending ending = fake::run_program();
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.how, fake::Call::terminate_program);
    EXPECT_EQ(ending.return_code, 0);

    const std::string out = fake::output();
    // Only the start is compared, up to the clearing after the first pause. The x is the echo of
    // the key that answered it. The later pauses find no key, which is left to another test.
    const std::string expected_start = line_ends(25) + page_one + prompt + "x" + line_ends(25);
    EXPECT_EQ(out.substr(0, expected_start.size()), expected_start);
}

TEST(ReportDriver, EveryPauseReadsOneKeyAfterItsPrompt) {
    machine("abc");
    fake::run_program();
    const std::string transcript = fake::transcript();
    size_t prompts = 0;
    for (size_t at = transcript.find(prompt); at != std::string::npos;
         at = transcript.find(prompt, at + 1)) {
        // The 15 characters are the length of [read_key_echo]. Comparing right behind the prompt
        // shows that nothing is written or asked between the prompt and the read.
        EXPECT_EQ(transcript.compare(at + prompt.size(), 15, "[read_key_echo]"), 0);
        ++prompts;
    }
    // Equal counts also rule out a key read anywhere else in the report. The check for at least
    // one keeps the test from passing when no prompt was found at all.
    EXPECT_EQ(prompts, fake::count(fake::Call::read_key_echo));
    EXPECT_GE(prompts, 1u);
}

TEST(ReportDriver, KeysRunningOutDoNotStopTheReport) {
    // With no keys every pause comes up empty; the program must still reach its end and return 0
    // instead of waiting.
    machine("");
    const fake::Ending ending = fake::run_program();
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.return_code, 0);
}

// Holds the drive section and the version lines that share its page. The figures are the fake's
// default disk: 100 of 354 clusters free at 1024 bytes each.
const std::string page_two = "Current logged drive is                : C:\r\n"
                             "Current Directory is                   : \\\r\n"
                             "Number of logical drives found         : 5\r\n"
                             "Logged Drive Statistics:\r\n"
                             "       Number of available clusters    : 0064H\r\n"
                             "       Number of clusters per drive    : 0162H\r\n"
                             "       Number of bytes per sector      : 0200H\r\n"
                             "       Number of sectors per cluster   : 0002H\r\n"
                             "       Bytes used on current drive     : 0003F800H\r\n"
                             "       Bytes remaining on current drive: 00019000H\r\n"
                             "       Bytes capacity of current drive : 00058800H\r\n"
                             "       Write verify for drive is       : OFF\r\n"
                             "DOS version number is                  : 5.00\r\n"
                             "OEM number is                          : 0\r\n"
                             "User number is                         : 00000000H\r\n"
                             "Control C check (Break status) is      : OFF\r\n";
// The addresses are zero because machine() writes none of them. The first block is read from the
// interrupt vectors, the second from the program segment.
const std::string page_three = "Interrupt Vector Addresses:\r\n"
                               "       Program terminate address (20H) : 00000000H\r\n"
                               "       DOS function request addr (21H) : 00000000H\r\n"
                               "       Terminate address         (22H) : 00000000H\r\n"
                               "       Control C exit address    (23H) : 00000000H\r\n"
                               "       Fatal error abort address (24H) : 00000000H\r\n"
                               "\r\n"
                               "Address from Program Segment Prefix:\r\n"
                               "       Program terminate address (22H) : 00000000H\r\n"
                               "       Control-C address         (23H) : 00000000H\r\n"
                               "       Critical err handler addr (24H) : 00000000H\r\n";
// Kept apart from the country lines because the version warning, or the refusal message, can
// follow it instead.
const std::string country_heading = "Country Dependent Information:\r\n\r\n";
// The record of an all-zero country answer.
const std::string country_lines = "       Set for USA standard  h:m:s m/d/y\r\n"
                                  "       Currency symbol defined         : \r\n"
                                  "       Thousands separator             : \r\n"
                                  "       Decimal separator               : \r\n"
                                  "       Date separator                  : \r\n"
                                  "       Time separator                  : \r\n"
                                  "       Number of decimal places shown  : 0\r\n"
                                  "       Time format is                  : 12 hour format\r\n"
                                  "       Data list separator symbol      : \r\n"
                                  "       Location of case mapping routine: 00000000H\r\n"
                                  "       Currency symbol precedes amount\r\n"
                                  "       Currency symbol immediately precedes amount\r\n";

TEST(ReportDriver, FourPagesWithAPauseAfterEachOfTheFirstThree) {
    machine("abc");
    const fake::Ending ending = fake::run_program();
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.how, fake::Call::terminate_program);
    EXPECT_EQ(ending.return_code, 0);
    // The fourth page has no prompt behind it, so three keys are enough and the program ends right
    // after the last line.
    EXPECT_EQ(fake::output(), line_ends(25) + page_one + prompt + "a" + line_ends(25) + page_two +
                                  prompt + "b" + line_ends(25) + page_three + prompt + "c" +
                                  line_ends(25) + country_heading + country_lines);
    EXPECT_EQ(fake::count(fake::Call::read_key_echo), 3u);
}

TEST(ReportDriver, RefusedCountryRecordEndsWithTheMessageAndNoLineEnd) {
    fake::Scenario scenario;
    // Refusal and version 2.00 together give the shortest fourth page: heading, warning and
    // message. The refusal does not change the return code, which stays 0.
    scenario.country_info.reset();
    scenario.version = {2, 0, 0, 0, 0};
    machine("abc", scenario);
    const fake::Ending ending = fake::run_program();
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.how, fake::Call::terminate_program);
    EXPECT_EQ(ending.return_code, 0);
    const std::string page_four = prompt + "c" + line_ends(25) + country_heading +
                                  "Properly installed only for DOS Versions above 2.00\r\n\r\n"
                                  "Sorry, there is something wrong.";
    const std::string out = fake::output();
    ASSERT_GE(out.size(), page_four.size());
    // Comparing the very end of the output shows that no line end and no further line follow the
    // message.
    EXPECT_EQ(out.substr(out.size() - page_four.size()), page_four);
    EXPECT_EQ(fake::count(fake::Call::read_key_echo), 3u);
}

// Every value line of every page puts its value in column 42, after its label's ": ". The start
// line of page one and the lines without a value (headings, listed strings) are no value lines.
TEST(ReportDriver, EveryValueOfTheReportStartsInColumn42) {
    machine("abc");
    fake::run_program();
    const std::string out = fake::output();
    size_t value_lines = 0;
    // Takes the output apart at each CR LF; text behind the last one is not looked at, and here
    // there is none.
    for (size_t start = 0, end; (end = out.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        const std::string line = out.substr(start, end - start);
        const size_t colon = line.find(": ");
        // A colon counts only with a space behind it. That passes over headings, which end at
        // their colon, and the times and formats written as h:m:s.
        if (colon == std::string::npos || line.starts_with("Program Started : ")) {
            continue;
        }
        // Positions count from 0: the colon is at 39, its space at 40 and the value at 41, which
        // is column 42 counted from 1. A line of exactly 41 characters has an empty value, such as
        // the currency symbol of the all-zero record.
        EXPECT_EQ(colon, 39u) << line;
        // No value of this machine starts with a space; an empty one ends the line at the label.
        EXPECT_TRUE(line.size() == 41 || line[41] != ' ') << line;
        ++value_lines;
    }
    // Page one 3, page two 15, page three 8, page four 9.
    EXPECT_EQ(value_lines, 35u);
}

// The clearing comes before each of the four pages, the first included, and each key's echo stands
// between its prompt and the next clearing.
const std::string whole_report_on_screen =
    line_ends(25) + page_one + prompt + "a" + line_ends(25) + page_two + prompt + "b" +
    line_ends(25) + page_three + prompt + "c" + line_ends(25) + country_heading + country_lines;
// To a file or NUL: no clearing lines, and each pause leaves only its empty line.
const std::string whole_report_straight_through =
    page_one + "\r\n" + page_two + "\r\n" + page_three + "\r\n" + country_heading + country_lines;

// Where standard output goes decides the pauses, as DOS tells it for handles 1 and 0: only the
// console, or one terminal as both standard input and output (CTTY COM1, or < COM1 > COM1), is
// read by someone who can answer; a printer, another device, a file or NUL is not. Where DOS will
// not tell, the report pauses, as a pause too many loses nothing.
TEST(ReportDriver, PausesOnlyWhereSomeoneCanAnswer) {
    constexpr uint16_t at_end_of_input = 0x0040;
    const struct {
        const char* name;
        std::optional<uint16_t> standard_output;
        std::optional<uint16_t> standard_input;
        bool pauses;
    } cases[] = {
        {"the screen", fake::keyboard_and_screen, fake::keyboard_and_screen, true},
        {"the screen, input from a file", fake::keyboard_and_screen, fake::disk_file, true},
        {"a serial terminal under CTTY", fake::serial_device, fake::serial_device, true},
        {"the same terminal, its input at an end", fake::serial_device,
         fake::serial_device | at_end_of_input, true},
        {"a refused call", std::nullopt, fake::keyboard_and_screen, true},
        {"a printer, keys from the keyboard", fake::printer_device, fake::keyboard_and_screen,
         false},
        {"COM1, keys from the keyboard", fake::serial_device, fake::keyboard_and_screen, false},
        {"a printer, input from COM1", fake::printer_device, fake::serial_device, false},
        {"a file", fake::disk_file, fake::keyboard_and_screen, false},
        {"a file on drive A, written to", 0x0040, fake::keyboard_and_screen, false},
        {"NUL", fake::null_device, fake::keyboard_and_screen, false},
        {"NUL as both", fake::null_device, fake::null_device, false},
        {"a device, input refused", fake::serial_device, std::nullopt, false},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.standard_output = c.standard_output;
        scenario.standard_input = c.standard_input;
        machine("abc", scenario);
        const fake::Ending ending = fake::run_program();
        ASSERT_TRUE(ending.ended) << c.name;
        EXPECT_EQ(ending.return_code, 0) << c.name;
        EXPECT_EQ(fake::output(), c.pauses ? whole_report_on_screen : whole_report_straight_through)
            << c.name;
        EXPECT_EQ(fake::count(fake::Call::read_key_echo), c.pauses ? 3u : 0u) << c.name;
        EXPECT_EQ(fake::count(fake::Call::read_key_no_echo), 0u) << c.name;
        // Asked after the command tail and before anything is written.
        EXPECT_TRUE(fake::transcript().starts_with("[peek_word 1000:0081][get_device_info 1]"))
            << c.name;
    }
}

// On the console a clear is as many line ends as the screen has rows, which the EGA and VGA BIOS
// keep less one at 0040:0084; other adapters leave the byte 0, and a terminal under CTTY has a
// screen of its own, so both get 25.
TEST(ReportDriver, ClearsAsManyLinesAsTheScreenHas) {
    const struct {
        const char* name;
        uint16_t device;
        uint8_t rows_less_one;
        int lines;
    } cases[] = {
        {"25 rows", fake::keyboard_and_screen, 24, 25},
        {"43 rows", fake::keyboard_and_screen, 42, 43},
        {"50 rows", fake::keyboard_and_screen, 49, 50},
        {"60 rows", fake::keyboard_and_screen, 59, 60},
        {"no EGA or VGA", fake::keyboard_and_screen, 0, 25},
        {"fewer than 25", fake::keyboard_and_screen, 20, 25},
        {"more than a text mode has", fake::keyboard_and_screen, 60, 25},
        {"FFh", fake::keyboard_and_screen, 0xFF, 25},
        {"a terminal under CTTY", fake::serial_device, 49, 25},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.standard_output = c.device;
        scenario.standard_input = c.device;
        machine("abc", scenario);
        // DOS's numbers, not dos_values.h's names, on purpose: an independent check.
        fake::memory().write_byte(0x0040, 0x0084, c.rows_less_one);
        fake::run_program();
        const std::string clear = line_ends(c.lines);
        EXPECT_EQ(fake::output(), clear + page_one + prompt + "a" + clear + page_two + prompt +
                                      "b" + clear + page_three + prompt + "c" + clear +
                                      country_heading + country_lines)
            << c.name;
    }
}

// A pause whose standard input is a file at its end does not wait: with nothing left to read it
// writes its prompt and goes on. An extended key's second half is not waited for there either.
TEST(ReportDriver, InputFromAFileAtItsEndAnswersThePausesItCannot) {
    const struct {
        const char* name;
        std::string keys;
        size_t echoed_reads;
        size_t unechoed_reads;
        std::string echoes;
    } cases[] = {
        {"an empty file", "", 0, 0, ""},
        {"two keys for three pauses", "ab", 2, 0, "ab"},
        {"a 0 as the file's last byte", "a\0"s, 2, 0, "a\0"s},
        {"enough for all", "abc", 3, 0, "abc"},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.standard_input = fake::disk_file;
        machine(c.keys, scenario);
        const fake::Ending ending = fake::run_program();
        ASSERT_TRUE(ending.ended) << c.name;
        EXPECT_EQ(fake::count(fake::Call::read_key_echo), c.echoed_reads) << c.name;
        EXPECT_EQ(fake::count(fake::Call::read_key_no_echo), c.unechoed_reads) << c.name;
        const auto echo = [&](size_t i) {
            return i < c.echoes.size() ? c.echoes.substr(i, 1) : "";
        };
        EXPECT_EQ(fake::output(), line_ends(25) + page_one + prompt + echo(0) + line_ends(25) +
                                      page_two + prompt + echo(1) + line_ends(25) + page_three +
                                      prompt + echo(2) + line_ends(25) + country_heading +
                                      country_lines)
            << c.name;
    }
}

// Standard output that takes fewer bytes than it was given, as a full disk does, or refuses
// them, as a device that fails does, ends the report at that write: the message on standard
// error and return code 1, and nothing more written. A report longer than 64 KiB, of an
// environment that fills its segment, is held to every byte as a short one is.
TEST(ReportDriver, AWriteThatFallsShortEndsWithTheDiskFullMessage) {
    // A segment of its own, clear of the program segment prefix.
    constexpr uint16_t big_environment = 0x2000;
    const std::string big_block = std::string(0xFFF0, 'A') + "\0\0"s;
    std::string big_page_one = page_one;
    big_page_one.replace(big_page_one.find("0F00H"), 5, "2000H");
    big_page_one.replace(big_page_one.find("PROMPT=$P$G"), 11, std::string(0xFFF0, 'A'));
    const std::string big_report = big_page_one + "\r\n" + page_two + "\r\n" + page_three + "\r\n" +
                                   country_heading + country_lines;
    const auto small = static_cast<uint32_t>(whole_report_straight_through.size());
    const auto big = static_cast<uint32_t>(big_report.size());
    const struct {
        const char* name;
        uint16_t standard_output;
        bool big_environment;
        std::optional<uint32_t> room;
        bool refused;
        uint8_t return_code;
    } cases[] = {
        {"room for all", fake::disk_file, false, std::nullopt, false, 0},
        {"room for exactly all", fake::disk_file, false, small, false, 0},
        {"one byte short", fake::disk_file, false, small - 1, false, 1},
        {"a full disk", fake::disk_file, false, 0, false, 1},
        {"a full disk that refuses", fake::disk_file, false, 0, true, 1},
        {"a printer that stops", fake::printer_device, false, 300, false, 1},
        {"a printer that fails", fake::printer_device, false, 300, true, 1},
        {"a port that fails at once", fake::serial_device, false, 0, true, 1},
        {"past 64 KiB, room for all", fake::disk_file, true, big, false, 0},
        {"past 64 KiB, one byte short", fake::disk_file, true, big - 1, false, 1},
        {"64 KiB short", fake::disk_file, true, big - 0x10000, false, 1},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.standard_output = c.standard_output;
        scenario.output_room = c.room;
        scenario.refused_when_full = c.refused;
        machine("", scenario);
        if (c.big_environment) {
            fake::memory().write_word(0x1000, 0x002C, big_environment);
            fake::memory().write_bytes(big_environment, 0, big_block.data(),
                                       static_cast<uint32_t>(big_block.size()));
        }
        const std::string& report = c.big_environment ? big_report : whole_report_straight_through;
        const fake::Ending ending = fake::run_program();
        ASSERT_TRUE(ending.ended) << c.name;
        EXPECT_EQ(ending.return_code, c.return_code) << c.name;
        EXPECT_EQ(ending.how,
                  c.return_code == 0 ? fake::Call::terminate_program : fake::Call::end_program)
            << c.name;
        EXPECT_EQ(fake::error_output(),
                  c.return_code == 0 ? "" : "Disk full: the report is incomplete.\r\n")
            << c.name;
        const std::string out = fake::output();
        if (c.return_code == 0 || !c.refused) {
            EXPECT_EQ(out, report.substr(0, c.room.value_or(report.size()))) << c.name;
        } else {
            EXPECT_LT(out.size(), *c.room + 1) << c.name;
            EXPECT_EQ(out, report.substr(0, out.size())) << c.name;
        }
        // The failed write is the last to standard output, and no key was read.
        const std::vector<fake::Event>& events = fake::events();
        const auto last_output =
            std::find_if(events.rbegin(), events.rend(), [](const fake::Event& event) {
                return event.call == fake::Call::write_handle &&
                       event.first == dos::standard_output;
            });
        ASSERT_NE(last_output, events.rend()) << c.name;
        EXPECT_EQ(last_output->text.size() == last_output->second, c.return_code == 0) << c.name;
    }
}

// On the console a page longer than the screen pauses, with the same prompt, on the last row
// when a line end would scroll the page's first line off the top, and again each time the lines
// since the last prompt fill the screen; it clears nothing there. A page that fits, its empty
// line and prompt included, does not; nor does anything but the console.
TEST(ReportDriver, APageLongerThanTheScreenPausesAsItFills) {
    const std::string full_prompt = "Press any key to continue.....";
    const struct {
        const char* name;
        uint16_t standard_output;
        uint8_t rows_less_one;
        int strings;
        std::vector<size_t> prompts_after; // lines of page one written before each prompt
    } cases[] = {
        {"a page that just fits", fake::keyboard_and_screen, 24, 14, {}},
        {"one line more", fake::keyboard_and_screen, 24, 15, {24}},
        {"two screens more", fake::keyboard_and_screen, 24, 45, {24, 47}},
        {"28 rows", fake::keyboard_and_screen, 27, 20, {27}},
        {"28 rows, a page that fits", fake::keyboard_and_screen, 27, 17, {}},
        {"a terminal under CTTY", fake::serial_device, 0, 45, {}},
        {"a file", fake::disk_file, 24, 45, {}},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.standard_output = c.standard_output;
        scenario.standard_input =
            c.standard_output == fake::disk_file ? fake::keyboard_and_screen : c.standard_output;
        machine("0123456789", scenario);
        fake::memory().write_byte(0x0040, 0x0084, c.rows_less_one);
        std::string block;
        std::vector<std::string> lines = {"Program Started : Wed Mar 8, 1995     9:5:3.07",
                                          "",
                                          "Program Segment Address is at          : 1000H",
                                          "Environment Space begins at            : 0F00H",
                                          "",
                                          "Environment Space contains:",
                                          ""};
        for (int i = 0; i < c.strings; ++i) {
            const std::string string = "S" + std::to_string(i) + "=" + std::to_string(i);
            block += string + '\0';
            lines.push_back("\t" + string);
        }
        block += '\0';
        lines.push_back("");
        lines.push_back("Bytes left in current segment          : FEF0H");
        fake::memory().write_bytes(0x0F00, 0, block.data(), static_cast<uint32_t>(block.size()));

        const bool pauses = c.standard_output != fake::disk_file;
        const int rows = c.rows_less_one + 1 >= 25 ? c.rows_less_one + 1 : 25;
        std::string expected = pauses ? line_ends(rows) : "";
        char key = '0';
        size_t next = 0;
        // The pause's empty line may be the one that needs the screen's last row.
        for (size_t i = 0; i <= lines.size(); ++i) {
            if (next < c.prompts_after.size() && c.prompts_after[next] == i) {
                expected += full_prompt + key++ + "\r\n";
                ++next;
            }
            if (i < lines.size()) {
                expected += lines[i] + "\r\n";
            }
        }
        expected += pauses ? prompt + key++ + line_ends(rows) : "\r\n";
        fake::run_program();
        const std::string out = fake::output();
        EXPECT_EQ(out.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(next, c.prompts_after.size()) << c.name;
        EXPECT_EQ(fake::count(fake::Call::read_key_echo), pauses ? c.prompts_after.size() + 3 : 0)
            << c.name;
    }
}

// DOS gives an arrow or function key as a 0 and then its scan code: both belong to one key, so
// the scan code is read without echo and cannot answer the next pause.
TEST(ReportDriver, AnExtendedKeyAnswersOnePause) {
    machine("\0Hb\0;c"s);
    const fake::Ending ending = fake::run_program();
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(fake::count(fake::Call::read_key_echo), 3u);
    EXPECT_EQ(fake::count(fake::Call::read_key_no_echo), 2u);
    // DOS echoes the 0 as it echoes any character; the scan code is not echoed.
    EXPECT_EQ(fake::output(), line_ends(25) + page_one + prompt + "\0"s + line_ends(25) + page_two +
                                  prompt + "b" + line_ends(25) + page_three + prompt + "\0"s +
                                  line_ends(25) + country_heading + country_lines);
    const std::string transcript = fake::transcript();
    EXPECT_NE(transcript.find(prompt + "[read_key_echo]\0[read_key_no_echo]"s), std::string::npos);
}

// The command tail is answered before anything else, the device question included: /? writes
// the help and ends with 0, anything but blanks (spaces and tabs) is refused on standard error
// with 1; neither writes a line of the report or reads a key.
TEST(ReportDriver, CommandLineIsAnsweredBeforeTheReport) {
    const std::string help(program_help, std::strchr(program_help, '$'));
    const std::string refusal = "Invalid argument; try /?\r\n";
    const struct {
        const char* tail;
        const std::string* output; // nullptr: the report
        const std::string* error;
        uint8_t return_code;
    } cases[] = {
        {"", nullptr, nullptr, 0},     {"   ", nullptr, nullptr, 0}, {"\t", nullptr, nullptr, 0},
        {" \t ", nullptr, nullptr, 0}, {" /?", &help, nullptr, 0},   {" -?", &help, nullptr, 0},
        {" /? x", &help, nullptr, 0},  {" /?x", &help, nullptr, 0},  {"\t/?", &help, nullptr, 0},
        {" /X", nullptr, &refusal, 1}, {" x", nullptr, &refusal, 1}, {"\tx", nullptr, &refusal, 1},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.command_tail = c.tail;
        machine("abc", scenario);
        const fake::Ending ending = fake::run_program();
        ASSERT_TRUE(ending.ended) << c.tail;
        EXPECT_EQ(ending.return_code, c.return_code) << c.tail;
        EXPECT_EQ(fake::error_output(), c.error ? *c.error : "") << c.tail;
        if (c.output == nullptr && c.error == nullptr) {
            EXPECT_EQ(fake::output(), whole_report_on_screen) << c.tail;
            continue;
        }
        EXPECT_EQ(fake::output(), c.output ? *c.output : "") << c.tail;
        EXPECT_EQ(ending.how,
                  c.return_code == 0 ? fake::Call::terminate_program : fake::Call::end_program)
            << c.tail;
        for (const fake::Event& event : fake::events()) {
            const bool output =
                event.call == fake::Call::display_string || event.call == fake::Call::write_handle;
            const bool tail_read = event.call == fake::Call::peek_word &&
                                   event.first == scenario.psp_segment && event.second >= 0x0081;
            const bool end = event.call == ending.how;
            EXPECT_TRUE(output || tail_read || end) << c.tail << ": " << int(event.call);
        }
    }
}

} // namespace

namespace {

// The text screen as the BIOS teletype fills it, with DOS expanding a TAB to the next multiple of
// 8: a character written in the last column moves the cursor to the start of the next row, and a
// line end on the last row scrolls the screen up. A row that scrolls off having held text that
// no pause showed is lost.
class TeletypeScreen {
  public:
    TeletypeScreen(size_t rows, size_t columns)
        : columns_(columns), rows_(rows, blank()), seen_(rows, true), row_(rows - 1) {}

    void write(const std::string& text) {
        for (const char character : text) {
            write(character);
        }
    }

    // What a pause shows the reader.
    std::vector<std::string> show() {
        seen_.assign(rows_.size(), true);
        return rows_;
    }

    const std::vector<std::string>& lost() const { return lost_; }

  private:
    std::string blank() const { return std::string(columns_, ' '); }

    void write(char character) {
        if (character == '\r') {
            column_ = 0;
        } else if (character == '\n') {
            next_row();
        } else if (character == '\t') {
            do {
                put(' ');
            } while (column_ % 8 != 0);
        } else {
            put(character);
        }
    }

    void put(char character) {
        rows_[row_][column_] = character;
        seen_[row_] = false;
        if (++column_ == columns_) {
            column_ = 0;
            next_row();
        }
    }

    void next_row() {
        if (row_ + 1 < rows_.size()) {
            ++row_;
            return;
        }
        if (!seen_.front() && rows_.front() != blank()) {
            lost_.push_back(rows_.front());
        }
        rows_.erase(rows_.begin());
        seen_.erase(seen_.begin());
        rows_.push_back(blank());
        seen_.push_back(true);
    }

    size_t columns_;
    std::vector<std::string> rows_;
    std::vector<bool> seen_;
    size_t row_;
    size_t column_ = 0;
    std::vector<std::string> lost_;
};

std::string without_trailing_blanks(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// On the console a screenful is counted in the rows the BIOS writes, not in lines: at each pause
// the prompt is on the last row and the top row holds the first row the last pause did not show,
// or that pause's prompt; no row scrolls off unseen. The BIOS keeps the columns at 0040:004A; a
// word of 0, or of no text mode, stands for 80. The environment lines, a TAB and the string, are
// of the number of columns the case names, or have a TAB of their own near the end of a row.
TEST(ReportDriver, AScreenfulIsCountedInTheRowsTheBiosWrites) {
    // Page one fills the screen once; the other pages fit. At 40 columns every value line takes
    // two rows, so pages two and four fill it too, and page one ends on the row the case gives.
    const std::vector<std::string> on_80 = {"Program Started", "        S0=", "", ""};
    const auto on_40 = [](const std::string& page_one_end) {
        return std::vector<std::string>{
            "Program Started",           page_one_end, "Current logged drive is",
            "       Number of clusters", "",           "Country Dependent Information:"};
    };
    const struct {
        const char* name;
        uint16_t columns_word;
        size_t columns;
        size_t line_columns; // 0: the line has a TAB of its own 4 columns before the row's end
        int strings;
        std::vector<std::string> tops; // how the top row starts at each pause; "" for a blank row
    } cases[] = {
        {"79 columns at 80", 80, 80, 79, 20, on_80},
        {"80 columns at 80", 80, 80, 80, 10, on_80},
        {"81 columns at 80", 80, 80, 81, 10, on_80},
        {"a TAB near the end of a row at 80", 80, 80, 0, 10, on_80},
        {"79 columns, a word of 0", 0, 80, 79, 20, on_80},
        {"80 columns, a word of no text mode", 0x1234, 80, 80, 10, on_80},
        {"39 columns at 40", 40, 40, 39, 20, on_40("        S1=")},
        {"40 columns at 40", 40, 40, 40, 10, on_40("")},
        {"41 columns at 40", 40, 40, 41, 10, on_40("x")},
        {"a TAB near the end of a row at 40", 40, 40, 0, 10, on_40("T")},
        // The TAB's next stop, 256, lies past the widest row a byte could count.
        {"a TAB near the end of a row at 255", 255, 255, 0, 10, on_80},
    };
    for (const auto& c : cases) {
        machine("0123456789");
        fake::memory().write_byte(0x0040, 0x0084, 24);
        fake::memory().write_word(0x0040, 0x004A, c.columns_word);
        std::string block;
        for (int i = 0; i < c.strings; ++i) {
            std::string string = "S" + std::to_string(i % 10) + "=";
            if (c.line_columns == 0) {
                string += std::string(c.columns - 8 - 4 - string.size(), 'x') + "\tT";
            } else {
                string += std::string(c.line_columns - 8 - string.size(), 'x');
            }
            block += string + '\0';
        }
        block += '\0';
        fake::memory().write_bytes(0x0F00, 0, block.data(), static_cast<uint32_t>(block.size()));
        fake::run_program();

        TeletypeScreen screen(25, c.columns);
        std::vector<std::string> tops;
        // The key's echo follows the prompt on its row.
        for (const fake::Event& event : fake::events()) {
            if (event.call == fake::Call::write_handle || event.call == fake::Call::read_key_echo) {
                screen.write(event.text);
            }
            if (event.call == fake::Call::read_key_echo) {
                const std::vector<std::string> rows = screen.show();
                EXPECT_TRUE(rows.back().starts_with("Press any key to continue.....")) << c.name;
                const std::string top = without_trailing_blanks(rows.front());
                const size_t at = tops.size();
                tops.push_back(at < c.tops.size() && !c.tops[at].empty() &&
                                       top.starts_with(c.tops[at])
                                   ? c.tops[at]
                                   : top);
            }
        }
        screen.show();
        EXPECT_EQ(screen.lost(), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(tops, c.tops) << c.name;
    }
}

} // namespace
