#include "run_process.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using test_support::run_process;

std::string line_ends(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\r\n";
    }
    return text;
}

test_support::ProcessOptions controlled_environment() {
    test_support::ProcessOptions options;
    options.environment = {"A=1", "B=x$y"};
    options.input_path = "/dev/null";
    return options;
}

TEST(HostSysreport, PageOneFromTheProcessEnvironment) {
    const auto result = run_process({SYSREPORT_PATH}, controlled_environment());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::string& out = result.out;
    ASSERT_EQ(out.substr(0, 50), line_ends(25));
    const size_t clock_end = out.find("\r\n", 50);
    ASSERT_NE(clock_end, std::string::npos);
    const std::string start_line = out.substr(50, clock_end - 50);
    EXPECT_TRUE(std::regex_match(
        start_line, std::regex("Program Started : (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                               "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                               "([1-9]|[12][0-9]|3[01]), 2[0-9]{3}     "
                               "([0-9]|1[0-9]|2[0-3]):[1-5]?[0-9]:[1-5]?[0-9]\\.[1-9]?[0-9]")))
        << start_line;

    // The block "A=1\0B=x$y\0\0", the count word and "C:\SYSREPOR.COM\0" take two paragraphs;
    // one more for the memory control block puts the program at 0B23h.
    const std::string page_one_rest = "\r\n"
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
                                      "Press any key to continue....." +
                                      line_ends(25);
    EXPECT_EQ(out.substr(clock_end, page_one_rest.size()), page_one_rest);
}

TEST(HostSysreport, EndsWithoutInputAtAll) {
    auto options = controlled_environment();
    options.input_path = "";
    const auto result = run_process({SYSREPORT_PATH}, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("Press any key to continue....."), std::string::npos);
}

TEST(HostSysreport, EchoesTheKeyReadFromRedirectedInput) {
    char path[] = "/tmp/sysreport-keysXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "q", 1), 1);
    close(fd);
    auto options = controlled_environment();
    options.input_path = path;
    const auto result = run_process({SYSREPORT_PATH}, options);
    unlink(path);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("Press any key to continue.....q\r\n"), std::string::npos);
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

} // namespace
