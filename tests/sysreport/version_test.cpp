// First, so that its major() and minor() macros are defined wherever the report's headers name
// the version: a name of theirs that the macros take would stop this test from compiling.
#include <sys/sysmacros.h>

#include "fake_dos.h"
#include "section_machine.h"
#include "sections.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string version_section(const dos::DosVersion& version) {
    fake::Scenario scenario;
    scenario.version = version;
    reset_for_sections(scenario);
    sysreport::report_version();
    return fake::output();
}

// The minor number is padded to two digits but not cut: 5 gives 4.05 and 255 gives 0.255. The OEM
// number is decimal, so 0xFD prints as 253. The user number joins a high byte and a low word, so
// 0x12 and 0xABCD give 0012ABCDH.
TEST(VersionSection, Lines) {
    struct Case {
        dos::DosVersion version;
        const char* version_value;
        const char* oem_value;
        const char* user_value;
    };
    const Case cases[] = {
        {{3, 30, 0, 0, 0}, "3.30", "0", "00000000H"},
        {{2, 0, 255, 0, 0}, "2.00", "255", "00000000H"},
        {{4, 5, 1, 0x12, 0xABCD}, "4.05", "1", "0012ABCDH"},
        {{10, 0, 0xFD, 0xFF, 0xFFFF}, "10.00", "253", "00FFFFFFH"},
        {{6, 9, 0, 0, 0x0001}, "6.09", "0", "00000001H"},
        {{7, 10, 0, 0, 0}, "7.10", "0", "00000000H"},
        {{0, 255, 0, 0, 0}, "0.255", "0", "00000000H"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(version_section(c.version),
                  std::string("DOS version number is                  : ") + c.version_value +
                      "\r\n"
                      "OEM number is                          : " +
                      c.oem_value +
                      "\r\n"
                      "User number is                         : " +
                      c.user_value + "\r\n")
            << c.version_value;
    }
}

TEST(VersionSection, AsksBeforeWritingAndKeepsTheVersion) {
    // Cleared first, so that the values checked below can't be left over from an earlier test.
    sysreport::running_version = {};
    version_section({3, 30, 7, 0x12, 0x3456});
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of how the transcript begins.
    EXPECT_EQ(fake::transcript().rfind("[get_version]DOS version number is", 0), 0u)
        << fake::transcript();
    // One request has to serve both the printed lines and the kept copy.
    EXPECT_EQ(fake::count(fake::Call::get_version), 1u);
    const dos::DosVersion& kept = sysreport::running_version;
    EXPECT_EQ(kept.major, 3);
    EXPECT_EQ(kept.minor, 30);
    EXPECT_EQ(kept.oem_number, 7);
    EXPECT_EQ(kept.user_number_high, 0x12);
    EXPECT_EQ(kept.user_number_low, 0x3456);
}

TEST(BreakSection, LabelThenRequestThenAnswer) {
    for (const auto& [flag, answer] :
         {std::pair<uint8_t, const char*>{0, "OFF\r\n"}, {1, "ON\r\n"}, {0x80, "ON\r\n"}}) {
        fake::Scenario scenario;
        scenario.break_flag = flag;
        reset_for_sections(scenario);
        sysreport::report_break_flag();
        EXPECT_EQ(fake::transcript(),
                  std::string("Control C check (Break status) is      : [get_break_flag]") + answer)
            << int{flag};
    }
}

} // namespace
