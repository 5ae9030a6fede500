#include "built_programs.h"
#include "run_process.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

using test_support::linux_text;
using test_support::run_process;
using test_support::ScratchDirectory;

// The expectations below are written as the program writes them on DOS, and compared in the form
// the host console passes on.
test_support::ProcessOptions controlled_environment() {
    test_support::ProcessOptions options;
    options.environment = {"A=1", "B=x$y"};
    options.input_path = "/dev/null";
    return options;
}

// Through a pipe the report has neither the opening 25 line ends nor prompts: each pause is only
// its empty line.
TEST(HostSysreport, PageOneFromTheProcessEnvironment) {
    const auto result = run_process({SYSREPORT_PATH}, controlled_environment());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::string& out = result.out;
    const size_t clock_end = out.find('\n');
    ASSERT_NE(clock_end, std::string::npos);
    const std::string start_line = out.substr(0, clock_end);
    // Hour, minutes and seconds without leading zeros, hundredths always two digits.
    EXPECT_TRUE(std::regex_match(
        start_line, std::regex("Program Started : (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                               "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                               "([1-9]|[12][0-9]|3[01]), 2[0-9]{3}     "
                               "([0-9]|1[0-9]|2[0-3]):[1-5]?[0-9]:[1-5]?[0-9]\\.[0-9]{2}")))
        << start_line;

    // The block "A=1\0B=x$y\0\0", the count word and "C:\SYSREPOR.COM\0" take two paragraphs;
    // one more for the memory control block puts the program at 0B23h.
    const std::string page_one_rest =
        linux_text("\r\n"
                   "\r\n"
                   "Program Segment Address is at          : 0B23H\r\n"
                   "Environment Space begins at            : 0B20H\r\n"
                   "\r\n"
                   "Environment Space contains:\r\n"
                   "\r\n"
                   "\tA=1\r\n"
                   "\tB=x$y\r\n"
                   "\r\n"
                   "Bytes left in current segment          : FEF0H\r\n"
                   "\r\n"
                   "Current logged drive is ");
    EXPECT_EQ(out.substr(clock_end, page_one_rest.size()), page_one_rest);
    EXPECT_EQ(out.find('\r'), std::string::npos) << "a CR LF pair was passed on as it is";
}

// The start time is the host clock's, to the hundredth: between readings taken before and after.
TEST(HostSysreport, StartTimeIsTheHostClocksToTheHundredth) {
    auto options = controlled_environment();
    options.environment.push_back("TZ=UTC0");
    struct timespec before, after;
    clock_gettime(CLOCK_REALTIME, &before);
    const auto result = run_process({SYSREPORT_PATH}, options);
    clock_gettime(CLOCK_REALTIME, &after);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::smatch time;
    const std::string first_line = result.out.substr(0, result.out.find('\n'));
    ASSERT_TRUE(std::regex_search(first_line, time,
                                  std::regex("     ([0-9]+):([0-9]+):([0-9]+)\\.([0-9]{2})$")))
        << first_line;
    // Hundredths of the day, in UTC; a run across midnight counts on into the next day.
    constexpr long long day = 24 * 60 * 60 * 100;
    const auto hundredths = [](const struct timespec& at) {
        return (at.tv_sec % (24 * 60 * 60)) * 100 + at.tv_nsec / 10'000'000;
    };
    long long shown =
        ((std::stoll(time[1]) * 60 + std::stoll(time[2])) * 60 + std::stoll(time[3])) * 100 +
        std::stoll(time[4]);
    const long long earliest = hundredths(before);
    long long latest = hundredths(after);
    if (latest < earliest) {
        latest += day;
        shown += shown < earliest ? day : 0;
    }
    EXPECT_GE(shown, earliest) << first_line;
    EXPECT_LE(shown, latest) << first_line;
}

// Only the CR LF pair is a line end: a CR of the listed text stays, even just before one.
TEST(HostSysreport, CarriageReturnsOfTheEnvironmentStayAsTheyAre) {
    auto options = controlled_environment();
    options.environment = {"A=x\ry", "B=z\r", "C=\r\r"};
    const auto result = run_process({SYSREPORT_PATH}, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("Environment Space contains:\n"
                              "\n"
                              "\tA=x\ry\n"
                              "\tB=z\r\n"
                              "\tC=\r\r\n"
                              "\n"
                              "Bytes left"),
              std::string::npos)
        << result.out;
}

TEST(HostSysreport, FullOutputDeviceIsAFailureNotSuccess) {
    auto options = controlled_environment();
    options.output_path = "/dev/full";
    const auto result = run_process({SYSREPORT_PATH}, options);
    EXPECT_NE(result.exit_code, 0);
    EXPECT_TRUE(std::regex_match(result.err,
                                 std::regex("sysreport: cannot write to standard output: .+\n")))
        << result.err;
}

// The first lines of pages 2 to 4.
const std::string page_starts[] = {"Current logged drive is ", "Interrupt Vector Addresses:\n",
                                   "Country Dependent Information:\n"};

// The report as written to a file or a pipe, cut at each pause, which is only an empty line;
// empty when a page is not where it should be.
std::vector<std::string> pages_of(const std::string& out) {
    std::vector<std::string> pages;
    size_t start = 0;
    for (const std::string& page_start : page_starts) {
        const size_t at = out.find("\n\n" + page_start, start);
        if (at == std::string::npos) {
            return {};
        }
        pages.push_back(out.substr(start, at + 1 - start));
        start = at + 2;
    }
    pages.push_back(out.substr(start));
    return pages;
}

// Where no one reads as it is written, the report runs straight through: no prompt and no
// clearing line ends are written, and no key is read. Keys waiting on standard input stay there,
// a pipe's for the next reader and a file's at its start.
TEST(HostSysreport, ToAFileAPipeOrNulItRunsStraightThroughAndReadsNoKey) {
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path().string().empty());
    const std::string report = (scratch.path() / "report").string();
    const std::string keys = (scratch.path() / "keys").string();
    test_support::write_text(keys, "xyz");
    for (const std::string& output : {report, std::string(), std::string("/dev/null")}) {
        for (const bool keys_in_a_pipe : {true, false}) {
            SCOPED_TRACE("output '" + output +
                         (keys_in_a_pipe ? "', keys in a pipe" : "', keys in a file"));
            int waiting[2] = {-1, -1};
            if (keys_in_a_pipe) {
                ASSERT_EQ(pipe(waiting), 0);
                ASSERT_EQ(write(waiting[1], "xyz", 3), 3);
                close(waiting[1]);
            } else {
                waiting[0] = open(keys.c_str(), O_RDONLY);
                ASSERT_GE(waiting[0], 0);
            }
            auto options = controlled_environment();
            options.output_path = output;
            const int input = waiting[0];
            options.in_child = [input] { dup2(input, STDIN_FILENO); };
            const auto result = run_process({SYSREPORT_PATH}, options);
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_EQ(result.err, "");

            if (keys_in_a_pipe) {
                char left[8];
                const ssize_t got = read(input, left, sizeof left);
                EXPECT_EQ(std::string(left, got > 0 ? static_cast<size_t>(got) : 0), "xyz");
            } else {
                EXPECT_EQ(lseek(input, 0, SEEK_CUR), 0);
            }
            close(input);

            if (output == "/dev/null") {
                continue;
            }
            const std::string out = output.empty() ? result.out : test_support::read_text(output);
            EXPECT_TRUE(out.starts_with("Program Started : ")) << out;
            EXPECT_EQ(out.find("Press"), std::string::npos) << out;
            EXPECT_EQ(out.find("\n\n\n"), std::string::npos) << out;
            EXPECT_EQ(pages_of(out).size(), 4u) << out;
        }
    }
}

std::vector<std::string> lines_of(const std::string& page) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', start)) {
        lines.push_back(page.substr(start, at - start));
        start = at + 1;
    }
    if (start < page.size()) {
        lines.push_back(page.substr(start)); // an unfinished last line
    }
    return lines;
}

std::set<std::string> mount_points() {
    std::ifstream file("/proc/self/mountinfo");
    std::set<std::string> points;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string skip, point;
        fields >> skip >> skip >> skip >> skip >> point;
        points.insert(std::regex_replace(point, std::regex("\\\\040"), " "));
    }
    return points;
}

// The mount point the README names: the longest one listed that holds the path, and "/" when
// none is (a chroot lists no mount for its root) or the list cannot be read.
std::string listed_mount_point_of(const std::string& path) {
    std::string best = "/";
    for (const std::string& point : mount_points()) {
        if (point.size() > best.size() && path.compare(0, point.size(), point) == 0 &&
            (path.size() == point.size() || path[point.size()] == '/')) {
            best = point;
        }
    }
    return best;
}

uint64_t hex(const std::string& digits) { return std::stoull(digits, nullptr, 16); }

std::smatch must_match(const std::string& line, const std::string& pattern) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(line, match, std::regex(pattern))) << line;
    return match;
}

TEST(HostSysreport, PageTwoDriveVersionAndBreak) {
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path().string().empty());
    auto options = controlled_environment();
    options.working_directory = scratch.path().string();
    const auto result = run_process({SYSREPORT_PATH}, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> pages = pages_of(result.out);
    ASSERT_EQ(pages.size(), 4u) << result.out;
    const std::vector<std::string> lines = lines_of(pages[1]);

    // Each line of the page, whole (a fixed answer) or as a pattern whose groups the checks
    // below take up.
    const std::string hex_word = "([0-9A-F]{4})H";
    const std::string total = "([0-9A-F]{8,})H"; // wider when the total needs it
    const std::string page_two[] = {
        "Current logged drive is                : C:",
        "Current Directory is                   : \\\\(.*)",
        "Number of logical drives found         : 5",
        "Logged Drive Statistics:",
        "       Number of available clusters    : " + hex_word,
        "       Number of clusters per drive    : " + hex_word,
        "       Number of bytes per sector      : " + hex_word,
        "       Number of sectors per cluster   : " + hex_word,
        "       Bytes used on current drive     : " + total,
        "       Bytes remaining on current drive: " + total,
        "       Bytes capacity of current drive : " + total,
        "       Write verify for drive is       : OFF",
        "DOS version number is                  : 5\\.00",
        "OEM number is                          : 255",
        "User number is                         : 00000000H",
        "Control C check \\(Break status\\) is      : OFF",
    };
    ASSERT_EQ(lines.size(), std::size(page_two)) << pages[1];
    std::smatch matches[std::size(page_two)];
    for (size_t i = 0; i < lines.size(); ++i) {
        matches[i] = must_match(lines[i], page_two[i]);
        ASSERT_FALSE(matches[i].empty()) << lines[i];
    }
    const std::smatch& directory = matches[1];
    const std::smatch& available = matches[4];
    const std::smatch& clusters = matches[5];
    const std::smatch& sector_size = matches[6];
    const std::smatch& sectors = matches[7];
    const std::smatch& used = matches[8];
    const std::smatch& remaining = matches[9];
    const std::smatch& capacity = matches[10];

    // The working directory below its mount point, with backslashes.
    const std::string path = scratch.path().string();
    const std::string mount_point = listed_mount_point_of(path);
    std::string below = path.substr(mount_point == "/" ? 0 : mount_point.size());
    below.erase(0, below.find_first_not_of('/'));
    std::replace(below.begin(), below.end(), '/', '\\');
    EXPECT_EQ(directory[1].str(), below) << "mount point " << mount_point;

    // Sectors per cluster grow first, then bytes per sector: powers of two within 16 bits.
    const uint64_t sector_bytes = hex(sector_size[1]);
    const uint64_t cluster_sectors = hex(sectors[1]);
    const auto power_of_two = [](uint64_t n) { return n != 0 && (n & (n - 1)) == 0; };
    EXPECT_TRUE(power_of_two(cluster_sectors) && cluster_sectors <= 0x8000) << cluster_sectors;
    EXPECT_TRUE(power_of_two(sector_bytes) && sector_bytes >= 512 && sector_bytes <= 0x8000)
        << sector_bytes;
    if (sector_bytes > 512) {
        EXPECT_EQ(cluster_sectors, 0x8000u);
    }
    const uint64_t cluster = cluster_sectors * sector_bytes;
    EXPECT_EQ(hex(used[1]) + hex(remaining[1]), hex(capacity[1]));
    EXPECT_EQ(hex(capacity[1]), cluster * hex(clusters[1]));
    EXPECT_EQ(hex(remaining[1]), cluster * hex(available[1]));

    // The smallest such cluster that holds a fragment and fits the drive in 65535 clusters, so
    // the capacity lies within one cluster below the file system's size, unless the drive is
    // larger even than 65535 clusters of 1 GiB.
    struct statvfs sizes;
    ASSERT_EQ(statvfs(path.c_str(), &sizes), 0);
    const uint64_t bytes = uint64_t{sizes.f_blocks} * sizes.f_frsize;
    constexpr uint64_t largest = 0xFFFFull << 30;
    if (bytes >= largest) {
        EXPECT_EQ(hex(capacity[1]), largest);
    } else {
        EXPECT_LE(hex(capacity[1]), bytes);
        EXPECT_GT(hex(capacity[1]) + cluster, bytes);
        EXPECT_TRUE(cluster == 512 || cluster / 2 < sizes.f_frsize ||
                    bytes / (cluster / 2) > 0xFFFF)
            << cluster;
    }
    // Free space moves as other programs write, so the free figure is held to within 1% of the
    // drive (and a cluster) of the free space seen just after the run.
    ASSERT_EQ(statvfs(path.c_str(), &sizes), 0);
    const uint64_t free_now = uint64_t{sizes.f_bavail} * sizes.f_frsize;
    const uint64_t leeway = cluster + bytes / 100;
    EXPECT_LE(hex(remaining[1]), free_now + leeway);
    EXPECT_GE(hex(remaining[1]) + leeway, std::min(free_now, largest));
}

// Page 4 as the C locale gives it.
const std::string c_locale_page = "Country Dependent Information:\r\n"
                                  "\r\n"
                                  "       Set for USA standard  h:m:s m/d/y\r\n"
                                  "       Currency symbol defined         : \r\n"
                                  "       Thousands separator             : \r\n"
                                  "       Decimal separator               : .\r\n"
                                  "       Date separator                  : /\r\n"
                                  "       Time separator                  : :\r\n"
                                  "       Number of decimal places shown  : 0\r\n"
                                  "       Time format is                  : 24 hour format\r\n"
                                  "       Data list separator symbol      : ,\r\n"
                                  "       Location of case mapping routine: 011613C4H\r\n"
                                  "       Currency symbol precedes amount\r\n"
                                  "       Currency symbol immediately precedes amount\r\n";

TEST(HostSysreport, PagesThreeAndFourInTheCLocale) {
    const auto result = run_process({SYSREPORT_PATH}, controlled_environment());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> pages = pages_of(result.out);
    ASSERT_EQ(pages.size(), 4u) << result.out;
    EXPECT_EQ(pages[2], linux_text("Interrupt Vector Addresses:\r\n"
                                   "       Program terminate address (20H) : 01161094H\r\n"
                                   "       DOS function request addr (21H) : 0116109EH\r\n"
                                   "       Terminate address         (22H) : 0A0B0312H\r\n"
                                   "       Control C exit address    (23H) : 0A0B012EH\r\n"
                                   "       Fatal error abort address (24H) : 0A0B013CH\r\n"
                                   "\r\n"
                                   "Address from Program Segment Prefix:\r\n"
                                   "       Program terminate address (22H) : 0A0B0312H\r\n"
                                   "       Control-C address         (23H) : 0A0B012EH\r\n"
                                   "       Critical err handler addr (24H) : 0A0B013CH\r\n"));
    EXPECT_EQ(pages[3], linux_text(c_locale_page));
}

// As DOS falls back on its built-in country when it cannot load a country file.
TEST(HostSysreport, LocaleThatCannotBeLoadedGivesTheCLocalesFacts) {
    for (const char* setting : {"LANG=xx_XX.UTF-8", "LC_ALL=no_such_locale", "LC_MONETARY=zz_ZZ"}) {
        auto options = controlled_environment();
        options.environment.push_back(setting);
        const auto result = run_process({SYSREPORT_PATH}, options);
        EXPECT_EQ(result.exit_code, 0) << setting;
        EXPECT_EQ(result.err, "") << setting;
        const std::vector<std::string> pages = pages_of(result.out);
        ASSERT_EQ(pages.size(), 4u) << setting;
        EXPECT_EQ(pages[3], linux_text(c_locale_page)) << setting;
    }
}

TEST(HostSysreport, WorkingDirectoryTooDeepForDosIsRefused) {
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path().string().empty());
    std::string deep = scratch.path().string();
    for (int level = 0; level < 4; ++level) {
        deep += "/" + std::string(20, static_cast<char>('a' + level));
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0) << deep;
    }
    auto options = controlled_environment();
    options.working_directory = deep;
    const auto result = run_process({SYSREPORT_PATH}, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> pages = pages_of(result.out);
    ASSERT_EQ(pages.size(), 4u);
    const std::vector<std::string> lines = lines_of(pages[1]);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "Current Directory is                   : Sorry, there is something wrong.");
    EXPECT_EQ(lines[2], "Number of logical drives found         : 5");
}

} // namespace
