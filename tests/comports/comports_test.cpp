#include "comports.h"
#include "fake_dos.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The two programs' entries, built under their own names for this test, with program_entry's C
// linkage.
extern "C" [[noreturn]] void comswap_entry();
extern "C" [[noreturn]] void comrestore_entry();
extern "C" const char comswap_help[];
extern "C" const char comrestore_help[];

namespace {

using namespace comports;

enum class Program { comswap, comrestore };

Program next_program = Program::comswap;

} // namespace

void program_entry() {
    if (next_program == Program::comswap) {
        comswap_entry();
    } else {
        comrestore_entry();
    }
}

namespace {

constexpr char switched_line[] = "COM1: and COM2: vectors switched.\r\n";
constexpr char restored_line[] = "COM1: and COM2: vectors restored.\r\n";

struct Words {
    uint16_t com1;
    uint16_t com2;
    bool operator==(const Words&) const = default;
};

void PrintTo(const Words& words, std::ostream* out) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X,%04X", words.com1, words.com2);
    *out << text;
}

Words read_words(uint16_t first, uint16_t second) {
    return {fake::memory().read_word(dos::bios_data_segment, first),
            fake::memory().read_word(dos::bios_data_segment, second)};
}

void set_words(uint16_t first, uint16_t second, Words words) {
    fake::memory().write_word(dos::bios_data_segment, first, words.com1);
    fake::memory().write_word(dos::bios_data_segment, second, words.com2);
}

struct Step {
    Program program;
    std::optional<Words> table_set_first = {}; // other software rewrites the table before the run
};

struct SequenceCase {
    const char* name;
    Words save_before;
    Words table_before;
    std::vector<Step> steps;
    Words save_after;
    Words table_after;
};

constexpr uint16_t A = 0x03F8;
constexpr uint16_t B = 0x02F8;
constexpr uint16_t C = 0x03E8;
constexpr uint16_t D = 0x02E8;
constexpr Words empty = {0, 0};
constexpr uint16_t no_port = 0xFFFF; // how the record keeps a COM1 entry of 0
constexpr Step swap{Program::comswap};
constexpr Step restore{Program::comrestore};

const SequenceCase sequence_cases[] = {
    {"first comswap records and exchanges", empty, {A, B}, {swap}, {A, B}, {B, A}},
    {"second comswap does not exchange back", empty, {A, B}, {swap, swap}, {A, B}, {B, A}},
    {"comrestore after two comswaps", empty, {A, B}, {swap, swap, restore}, {A, B}, {A, B}},
    {"comrestore first records and keeps", empty, {A, B}, {restore}, {A, B}, {A, B}},
    {"comswap after a first comrestore", empty, {A, B}, {restore, swap}, {A, B}, {B, A}},
    {"COM1 0: recorded as FFFFh", empty, {0, B}, {swap}, {no_port, B}, {B, 0}},
    {"COM1 0: comrestore puts the 0 back", empty, {0, B}, {swap, restore}, {no_port, B}, {0, B}},
    {"COM1 0: second comswap does not exchange back",
     empty,
     {0, B},
     {swap, swap},
     {no_port, B},
     {B, 0}},
    {"COM1 0: the record is kept", empty, {0, B}, {swap, restore, swap}, {no_port, B}, {B, 0}},
    {"COM1 0: comrestore first records", empty, {0, B}, {restore}, {no_port, B}, {0, B}},
    {"both 0: recorded once", empty, {0, 0}, {swap, restore, swap}, {no_port, 0}, empty},
    {"FFFFh found before any run stands for 0", {no_port, D}, {A, B}, {swap}, {no_port, D}, {D, 0}},
    {"COM2 0: record counts as made", empty, {A, 0}, {swap}, {A, 0}, {0, A}},
    {"COM2 0: comrestore after comswap", empty, {A, 0}, {swap, restore}, {A, 0}, {A, 0}},
    {"record present before any run: comswap", {C, D}, {A, B}, {swap}, {C, D}, {D, C}},
    {"record present before any run: comrestore", {C, D}, {A, B}, {restore}, {C, D}, {C, D}},
    {"only the word at 00F0h decides", {0, D}, {A, B}, {restore}, {A, B}, {A, B}},
    {"table changed between runs: comrestore",
     empty,
     {A, B},
     {swap, {Program::comrestore, Words{0x1234, 0x5678}}},
     {A, B},
     {A, B}},
    {"table changed between runs: comswap",
     empty,
     {A, B},
     {restore, {Program::comswap, Words{B, B}}},
     {A, B},
     {B, A}},
};

class ComPortSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(ComPortSequence, LeavesTableAndRecordAsExpected) {
    const SequenceCase& c = GetParam();
    fake::reset();
    set_words(saved_com1, saved_com2, c.save_before);
    set_words(com1_entry, com2_entry, c.table_before);

    std::string expected_output;
    for (const Step& step : c.steps) {
        if (step.table_set_first) {
            set_words(com1_entry, com2_entry, *step.table_set_first);
        }
        next_program = step.program;
        expected_output += step.program == Program::comswap ? switched_line : restored_line;

        const fake::Ending ending = fake::run_program();
        EXPECT_TRUE(ending.ended);
        EXPECT_EQ(ending.how, fake::Call::end_program);
        EXPECT_EQ(ending.return_code, 0);
        EXPECT_EQ(fake::output(), expected_output);
    }
    EXPECT_EQ(read_words(saved_com1, saved_com2), c.save_after);
    EXPECT_EQ(read_words(com1_entry, com2_entry), c.table_after);
}

INSTANTIATE_TEST_SUITE_P(Runs, ComPortSequence, testing::ValuesIn(sequence_cases),
                         [](const testing::TestParamInfo<SequenceCase>& param_info) {
                             std::string name;
                             for (const char* p = param_info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// The exact requests of a run: the command tail, the record test, the copies in order, the check
// for a COM1 entry of 0, the message, the store through exit_status's address, end.
TEST(ComPortRun, MakesItsRequestsInOrder) {
    const struct {
        const char* name;
        Program program;
        std::optional<Words> record; // none: no record yet
        const char* transcript;
    } cases[] = {
        {"a first comswap", Program::comswap, std::nullopt,
         "[peek_word 1000:0081]"
         "[peek_word 0040:00F0]"
         "[peek_word 0040:0000][poke_word 0040:00F0=03F8]"
         "[peek_word 0040:0002][poke_word 0040:00F2=02F8]"
         "[peek_word 0040:00F0]"
         "[peek_word 0040:00F2][poke_word 0040:0000=02F8]"
         "[peek_word 0040:00F0][poke_word 0040:0002=03F8]"
         "COM1: and COM2: vectors switched.\r\n"
         "[poke_word 1000:0100=0000][end_program 0]"},
        {"a later comrestore", Program::comrestore, Words{C, D},
         "[peek_word 1000:0081]"
         "[peek_word 0040:00F0]"
         "[peek_word 0040:00F0][poke_word 0040:0000=03E8]"
         "[peek_word 0040:00F2][poke_word 0040:0002=02E8]"
         "COM1: and COM2: vectors restored.\r\n"
         "[poke_word 1000:0100=0000][end_program 0]"},
    };
    for (const auto& c : cases) {
        fake::reset();
        if (c.record) {
            set_words(saved_com1, saved_com2, *c.record);
        }
        set_words(com1_entry, com2_entry, {A, B});
        next_program = c.program;
        fake::run_program();
        EXPECT_EQ(fake::transcript(), c.transcript) << c.name;
    }
}

// The command tail decides before anything else is read. Blanks run the program. A first /? or -?
// writes the help and ends with 0. Anything else is refused with 1. Help and refusal read only the
// tail and change nothing.
struct TailCase {
    const char* tail;
    enum { runs, helps, refuses } answer;
};

const TailCase tail_cases[] = {
    {"", TailCase::runs},        {" ", TailCase::runs},        {"    ", TailCase::runs},
    {" /?", TailCase::helps},    {"/?", TailCase::helps},      {"  -?", TailCase::helps},
    {" /?X", TailCase::helps},   {" /? /X", TailCase::helps},  {" /X", TailCase::refuses},
    {" X", TailCase::refuses},   {"\t", TailCase::runs},       {" \t/?", TailCase::helps},
    {"\tX", TailCase::refuses},  {" ?", TailCase::refuses},    {" /", TailCase::refuses},
    {" / ?", TailCase::refuses}, {" X /?", TailCase::refuses}, {" --help", TailCase::refuses},
};

TEST(ComPortCommandLine, BlanksRunHelpAndAnythingElseChangeNothing) {
    const struct {
        Program program;
        std::string help;
        const char* done;
    } programs[] = {
        {Program::comswap, std::string(comswap_help, std::strchr(comswap_help, '$')),
         switched_line},
        {Program::comrestore, std::string(comrestore_help, std::strchr(comrestore_help, '$')),
         restored_line},
    };
    for (const auto& p : programs) {
        for (const TailCase& c : tail_cases) {
            fake::Scenario scenario;
            scenario.command_tail = c.tail;
            fake::reset(scenario);
            set_words(com1_entry, com2_entry, {A, B});
            next_program = p.program;
            const fake::Ending ending = fake::run_program();
            ASSERT_TRUE(ending.ended) << c.tail;
            if (c.answer == TailCase::runs) {
                EXPECT_EQ(fake::output(), p.done) << c.tail;
                EXPECT_EQ(ending.return_code, 0) << c.tail;
                continue;
            }
            const bool helps = c.answer == TailCase::helps;
            EXPECT_EQ(fake::output(), helps ? p.help : "") << c.tail;
            EXPECT_EQ(fake::error_output(), helps ? "" : "Invalid argument; try /?\r\n") << c.tail;
            EXPECT_EQ(ending.return_code, helps ? 0 : 1) << c.tail;
            EXPECT_EQ(fake::count(fake::Call::poke_word), 0u) << c.tail;
            EXPECT_EQ(read_words(saved_com1, saved_com2), empty) << c.tail;
            EXPECT_EQ(read_words(com1_entry, com2_entry), (Words{A, B})) << c.tail;
            for (const fake::Event& event : fake::events()) {
                if (event.call == fake::Call::peek_word || event.call == fake::Call::peek_byte) {
                    EXPECT_EQ(event.first, scenario.psp_segment) << c.tail;
                    EXPECT_GE(event.second, 0x0081u) << c.tail;
                    EXPECT_LT(event.second, 0x0100u) << c.tail;
                }
            }
        }
    }
}

} // namespace
