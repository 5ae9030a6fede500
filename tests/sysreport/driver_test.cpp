#include "fake_dos.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

std::string line_ends(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\r\n";
    }
    return text;
}

fake::Scenario machine(const std::string& keys) {
    fake::Scenario scenario;
    scenario.psp_segment = 0x1000;
    scenario.keys = keys;
    fake::reset(scenario);
    fake::memory().write_word(0x1000, 0x002C, 0x0F00);
    fake::memory().write_word(0x1000, 0x0006, 0xFEF0);
    fake::memory().write_bytes(0x0F00, 0, "PROMPT=$P$G\0\0", 13);
    return scenario;
}

const std::string page_one = "Program Started : Wed Mar 8, 1995     9:5:3.7\r\n"
                             "\r\n"
                             "Program Segment Address is at          : 1000H\r\n"
                             "Environment Space begins at            : 0F00H\r\n"
                             "\r\n"
                             "Environment Space contains:\r\n"
                             "\r\n"
                             "\tPROMPT=$P$G\r\n"
                             "\r\n"
                             "Bytes left in current segment          : FEF0H\r\n";
const std::string prompt = "\r\nPress any key to continue.....";

TEST(ReportDriver, ClearsTheScreenThenWritesPageOneAndItsPause) {
    machine("x");
    const fake::Ending ending = fake::run_program();
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.how, fake::Call::terminate_program);
    EXPECT_EQ(ending.return_code, 0);

    const std::string out = fake::output();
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
        EXPECT_EQ(transcript.compare(at + prompt.size(), 15, "[read_key_echo]"), 0);
        ++prompts;
    }
    EXPECT_EQ(prompts, fake::count(fake::Call::read_key_echo));
    EXPECT_GE(prompts, 1u);
}

TEST(ReportDriver, KeysRunningOutDoNotStopTheReport) {
    machine("");
    const fake::Ending ending = fake::run_program();
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.return_code, 0);
}

} // namespace
