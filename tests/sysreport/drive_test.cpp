#include "drive.h"
#include "fake_dos.h"
#include "section_machine.h"
#include "sections.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string drive_line = "Current logged drive is                : ";
const std::string directory_line = "Current Directory is                   : ";
const std::string count_line = "Number of logical drives found         : ";

// Lines 5 to 11 of the section for one free-space answer and its three totals.
std::string statistics(const char* available, const char* total, const char* sector,
                       const char* cluster, const char* used, const char* remaining,
                       const char* capacity) {
    // The arguments are in the order of the lines, hexadecimal digits and H included, so the width
    // of each figure is part of what is tested.
    return std::string("Logged Drive Statistics:\r\n") +
           "       Number of available clusters    : " + available + "\r\n" +
           "       Number of clusters per drive    : " + total + "\r\n" +
           "       Number of bytes per sector      : " + sector + "\r\n" +
           "       Number of sectors per cluster   : " + cluster + "\r\n" +
           "       Bytes used on current drive     : " + used + "\r\n" +
           "       Bytes remaining on current drive: " + remaining + "\r\n" +
           "       Bytes capacity of current drive : " + capacity + "\r\n";
}

// The worked diskette: 2 sectors of 512 bytes a cluster, 354 clusters, 100 of them free.
const std::string diskette =
    statistics("0064H", "0162H", "0200H", "0002H", "0003F800H", "00019000H", "00058800H");
const std::string verify_off = "       Write verify for drive is       : OFF\r\n";

std::string drive_section(const fake::Scenario& scenario) {
    reset_for_sections(scenario);
    sysreport::report_drive();
    return fake::output();
}

// For scenarios that change only the directory: the drive, the count of 5, the diskette figures
// and the verify flag are what the fake answers by default.
std::string with_path(const std::string& path) {
    return drive_line + "C:\r\n" + directory_line + path + "\r\n" + count_line + "5\r\n" +
           diskette + verify_off;
}

TEST(DriveSection, DriveDirectoryAndCountLines) {
    struct Case {
        const char* name;
        uint8_t drive;
        std::optional<std::string> directory; // nullopt: the request is refused
        uint8_t logical_drives;
        const char* expected_head;
    };
    // Drives count from 0 here, so 2 is C. The directory answer has no leading backslash; the
    // report writes it, which is why an empty answer shows as the root. After a refusal the
    // message takes the place of the path and the section goes on.
    const Case cases[] = {
        {"drive A, root", 0, "", 5,
         "A:\r\n"
         "Current Directory is                   : \\\r\n"
         "Number of logical drives found         : 5\r\n"},
        {"drive C, nested", 2, "DOS\\UTIL", 26,
         "C:\r\n"
         "Current Directory is                   : \\DOS\\UTIL\r\n"
         "Number of logical drives found         : 26\r\n"},
        {"dollar in the path", 2, "A$B\\$", 5,
         "C:\r\n"
         "Current Directory is                   : \\A$B\\$\r\n"
         "Number of logical drives found         : 5\r\n"},
        {"refused directory", 3, std::nullopt, 5,
         "D:\r\n"
         "Current Directory is                   : Sorry, there is something wrong.\r\n"
         "Number of logical drives found         : 5\r\n"},
    };
    for (const Case& c : cases) {
        fake::Scenario scenario;
        scenario.default_drive = c.drive;
        scenario.logical_drives = c.logical_drives;
        // Keeps an empty path apart from a refusal: the first becomes an answer buffer, the second
        // leaves the optional empty.
        scenario.directory =
            c.directory ? std::optional(fake::directory_answer(*c.directory)) : std::nullopt;
        EXPECT_EQ(drive_section(scenario), drive_line + c.expected_head + diskette + verify_off)
            << c.name;
    }
}

TEST(DriveSection, DirectoryWithoutNulStopsAtTheBufferEnd) {
    fake::Scenario scenario;
    scenario.directory.emplace();
    // No NUL anywhere in the 64 bytes, so only the size of the buffer can end the path; the
    // backslash written in front is not counted in it.
    scenario.directory->fill('X');
    EXPECT_EQ(drive_section(scenario), with_path("\\" + std::string(64, 'X')));
}

TEST(DriveSection, FiguresAndTotals) {
    const char* failed = "Sorry, there is something wrong.";
    struct Case {
        const char* name;
        std::optional<dos::DiskFreeSpace> disk; // nullopt: an invalid drive, AX alone set
        std::string expected;
    };
    const Case cases[] = {
        {"worked diskette", {{2, 100, 512, 354}}, diskette},
        {"32 KiB clusters, none free",
         {{64, 0, 512, 0xFFFF}},
         statistics("0000H", "FFFFH", "0200H", "0040H", "7FFF8000H", "00000000H", "7FFF8000H")},
        {"64 KiB clusters keep their whole size",
         {{128, 0x0100, 512, 0xFFFF}},
         statistics("0100H", "FFFFH", "0200H", "0080H", "FEFF0000H", "01000000H", "FFFF0000H")},
        {"more free than in all: used count wraps",
         {{1, 3, 512, 2}},
         statistics("0003H", "0002H", "0200H", "0001H", "01FFFE00H", "00000600H", "00000400H")},
        // DOS's answer for a drive it cannot read: its figures as given, no totals of them.
        {"invalid drive, BX, CX and DX left as they came in", std::nullopt,
         statistics("0000H", "0000H", "0000H", "FFFFH", failed, failed, failed)},
        {"invalid-drive answer with every register set",
         {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
         statistics("FFFFH", "FFFFH", "FFFFH", "FFFFH", failed, failed, failed)},
        {"sectors per cluster one short of the invalid-drive answer",
         {{0xFFFE, 1, 1, 2}},
         statistics("0001H", "0002H", "0001H", "FFFEH", "0000FFFEH", "0000FFFEH", "0001FFFCH")},
        {"just past 32 bits",
         {{0x0200, 0x8000, 0x0100, 0x8000}},
         statistics("8000H", "8000H", "0100H", "0200H", "00000000H", "100000000H", "100000000H")},
    };
    for (const Case& c : cases) {
        fake::Scenario scenario;
        scenario.disk = c.disk;
        const std::string out = drive_section(scenario);
        const size_t start = out.find("Logged Drive Statistics:");
        const size_t end = out.find("       Write verify");
        ASSERT_NE(start, std::string::npos) << c.name;
        EXPECT_EQ(out.substr(start, end - start), c.expected) << c.name;
    }
}

// Joins the three pieces to one number: above starts at bit 32, high at bit 16 and low at bit 0.
// Widening before the shifts keeps the upper bits from being lost.
uint64_t whole(const sysreport::WideValue& value) {
    return uint64_t{value.above} << 32 | uint64_t{value.high} << 16 | value.low;
}

// The totals are worked out in 16-bit pieces; each must be the true product, carries included.
TEST(DriveSection, TotalsAreTheWholeProducts) {
    const dos::DiskFreeSpace answers[] = {
        {128, 1234, 512, 60000},          {2, 100, 512, 354},
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 1, 0xFFFF, 0xFFFE},
        {0x8001, 0x7FFF, 0x8003, 0xFFFF}, {1, 0, 1, 0},
        {0x0200, 0x8000, 0x0100, 0x8000},
    };
    for (const dos::DiskFreeSpace& space : answers) {
        sysreport::DiskTotals totals;
        sysreport::compute_disk_totals(space, totals);
        const uint64_t cluster = uint64_t{space.sectors_per_cluster} * space.bytes_per_sector;
        const auto used = static_cast<uint16_t>(space.total_clusters - space.available_clusters);
        EXPECT_EQ(whole(totals.bytes_capacity), cluster * space.total_clusters)
            << space.sectors_per_cluster << " " << space.bytes_per_sector;
        EXPECT_EQ(whole(totals.bytes_remaining), cluster * space.available_clusters);
        EXPECT_EQ(whole(totals.bytes_used), cluster * used);
    }
}

TEST(DriveSection, VerifyFlag) {
    // Any flag other than 0 counts as ON, not just 1.
    for (const auto& [flag, answer] :
         {std::pair<uint8_t, const char*>{0, "OFF\r\n"}, {1, "ON\r\n"}, {0xFF, "ON\r\n"}}) {
        fake::Scenario scenario;
        scenario.verify_flag = flag;
        const std::string out = drive_section(scenario);
        // The leading CR LF ties the match to the start of a line, and comparing the tail of the
        // output shows that nothing follows the answer.
        const std::string last_line =
            std::string("\r\n       Write verify for drive is       : ") + answer;
        ASSERT_GE(out.size(), last_line.size());
        EXPECT_EQ(out.substr(out.size() - last_line.size()), last_line) << int{flag};
    }
}

TEST(DriveSection, LabelsComeBeforeTheRequestsThatAnswerThem) {
    fake::Scenario scenario;
    scenario.directory = fake::directory_answer("GAMES");
    reset_for_sections(scenario);
    sysreport::report_drive();
    EXPECT_EQ(fake::transcript(),
              "Current logged drive is                : [get_default_drive]C:\r\n"
              "Current Directory is                   : [get_current_directory 3]\\GAMES\r\n"
              "Number of logical drives found         : [set_default_drive 2]5\r\n"
              "Logged Drive Statistics:\r\n"
              "       Number of available clusters    : [get_disk_free_space]0064H\r\n"
              "       Number of clusters per drive    : 0162H\r\n"
              "       Number of bytes per sector      : 0200H\r\n"
              "       Number of sectors per cluster   : 0002H\r\n"
              "       Bytes used on current drive     : 0003F800H\r\n"
              "       Bytes remaining on current drive: 00019000H\r\n"
              "       Bytes capacity of current drive : 00058800H\r\n"
              "       Write verify for drive is       : [get_verify_flag]OFF\r\n");
}

} // namespace
