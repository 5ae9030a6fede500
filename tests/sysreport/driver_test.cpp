/*
 * Runs the whole report program against a fake DOS and checks its pages, pauses, key reads,
 * endings and command line. machine() loads a scenario and fills in the program segment and
 * environment, and must be called before fake::run_program(), which returns how the program ended;
 * the text and the calls are then read back from the fake. The page constants are the expected
 * text for that machine and are joined in two ways: with clearing lines and prompts for a screen,
 * or straight through for a file. Changing a page's text therefore affects several tests.
 */
#include "fake_dos.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

// Where standard output goes decides the pauses, as DOS tells it for handle 1: a character device
// other than NUL is read as it is written; a file or NUL is not. Where DOS will not tell, the
// report pauses, as a pause too many loses nothing.
TEST(ReportDriver, PausesOnlyWhereStandardOutputIsReadAsItIsWritten) {
    // Bit 7 of the answer marks a character device. It is set in 80C0H, so that pauses though it
    // is not the screen; it is clear in 0040H, which is a file whatever its other bits say. NUL is
    // a character device too and has to be told apart by its own bit. An empty optional stands for
    // the refused call.
    const struct {
        const char* name;
        std::optional<uint16_t> standard_output;
        bool pauses;
    } cases[] = {
        {"the screen", fake::console_device, true},
        {"a serial terminal under CTTY", 0x80C0, true},
        {"a refused call", std::nullopt, true},
        {"a file", fake::disk_file, false},
        {"a file on drive A, written to", 0x0040, false},
        {"NUL", fake::null_device, false},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.standard_output = c.standard_output;
        machine("abc", scenario);
        const fake::Ending ending = fake::run_program();
        ASSERT_TRUE(ending.ended) << c.name;
        EXPECT_EQ(ending.return_code, 0) << c.name;
        // The same keys are on hand in both kinds of case, so a straight run must leave them
        // unread and not merely find none.
        EXPECT_EQ(fake::output(), c.pauses ? whole_report_on_screen : whole_report_straight_through)
            << c.name;
        EXPECT_EQ(fake::count(fake::Call::read_key_echo), c.pauses ? 3u : 0u) << c.name;
        EXPECT_EQ(fake::count(fake::Call::read_key_no_echo), 0u) << c.name;
        // Asked once, for standard output, after the command tail and before anything is written.
        ASSERT_EQ(fake::count(fake::Call::get_device_info), 1u) << c.name;
        // The first word of the command tail, at offset 81H of the program segment, is read before
        // handle 1 is asked about. With starts_with(), any text written earlier would fail the
        // test.
        EXPECT_TRUE(fake::transcript().starts_with("[peek_word 1000:0081][get_device_info 1]"))
            << c.name;
    }
}

// DOS gives an arrow or function key as a 0 and then its scan code: both belong to one key, so
// the scan code is read without echo and cannot answer the next pause.
TEST(ReportDriver, AnExtendedKeyAnswersOnePause) {
    // The s suffix keeps the NULs, where a plain C string would be empty. The six characters
    // answer three pauses: 0 and H the first, b the second, 0 and the semicolon the third. The
    // final c stays unread; if a scan code were taken as a key of its own, H would answer the
    // second pause.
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
    // The second read follows the echoed 0 at once, before the clearing of the next page starts.
    // Left for later, the scan code would be waiting at the next prompt.
    EXPECT_NE(transcript.find(prompt + "[read_key_echo]\0[read_key_no_echo]\r\n"s),
              std::string::npos);
}

// The command tail is answered before anything else, the device question included: /? writes
// the help and ends with 0, anything but blanks is refused with 1; neither writes a line of the
// report or reads a key.
TEST(ReportDriver, CommandLineIsAnsweredBeforeTheReport) {
    const std::string help =
        "Reports on the running DOS system in four pages and changes nothing. On the\r\n"
        "screen it pauses between pages; to a file or a pipe (> FILE, | MORE) it runs\r\n"
        "straight through.\r\n"
        "SYSREPRT [/?]  Returns 1 if refused.\r\n";
    // The table keeps pointers into help, which therefore has to be declared before it and outlive
    // the loop. In " /? x" the text behind the switch is ignored and the help still comes.
    const struct {
        const char* tail;
        const char* output; // nullptr: the report
        uint8_t return_code;
    } cases[] = {
        {"", nullptr, 0},
        {"   ", nullptr, 0},
        {" /?", help.c_str(), 0},
        {" -?", help.c_str(), 0},
        {" /? x", help.c_str(), 0},
        {" /X", "Invalid argument; try /?\r\n", 1},
        {" x", "Invalid argument; try /?\r\n", 1},
    };
    for (const auto& c : cases) {
        fake::Scenario scenario;
        scenario.command_tail = c.tail;
        machine("abc", scenario);
        const fake::Ending ending = fake::run_program();
        ASSERT_TRUE(ending.ended) << c.tail;
        EXPECT_EQ(ending.return_code, c.return_code) << c.tail;
        // An empty or blank tail must give the complete report with its pauses, since standard
        // output is the screen here by default.
        if (c.output == nullptr) {
            EXPECT_EQ(fake::output(), whole_report_on_screen) << c.tail;
            continue;
        }
        EXPECT_EQ(fake::output(), c.output) << c.tail;
        // The two outcomes leave by different calls: help ends through terminate_program like a
        // finished report, a refusal through end_program, which brings the return code 1.
        EXPECT_EQ(ending.how,
                  c.return_code == 0 ? fake::Call::terminate_program : fake::Call::end_program)
            << c.tail;
        // Goes through every call of the run and allows three kinds: string output, reads of the
        // tail from offset 81H on, and the ending itself. A device question, a key read or a
        // single character written would show up as a failure with its call number.
        for (const fake::Event& event : fake::events()) {
            const bool output = event.call == fake::Call::display_string;
            const bool tail_read = event.call == fake::Call::peek_word &&
                                   event.first == scenario.psp_segment && event.second >= 0x0081;
            const bool end = event.call == ending.how;
            EXPECT_TRUE(output || tail_read || end) << c.tail << ": " << int(event.call);
        }
    }
}

} // namespace
