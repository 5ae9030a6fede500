/*
 * Checks the bytes host::build_environment_block lays out: the strings in order, the NUL closing
 * the list, a count word and the program path. The tests share a helper that returns the block as
 * a string with its NULs, then compare the whole block or only its list.
 */
#include "machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string block_of(const char* const* environment, const char* program_path) {
    static host::EnvironmentBlock block; // too large for a test's stack frame to be comfortable
    host::build_environment_block(environment, program_path, block);
    return {reinterpret_cast<const char*>(block.bytes), block.size};
}

TEST(EnvironmentBlock, StringsInOrderThenDoubleNulThenProgramPath) {
    const char* environment[] = {"B=2", "A=1", nullptr};
    // The length is explicit because the literal holds NULs: 4 + 4 for the strings, 1 closing NUL,
    // 2 for the count word, 9 for the path with its NUL.
    EXPECT_EQ(block_of(environment, "C:\\X.COM"), std::string("B=2\0A=1\0\0\x01\0C:\\X.COM\0", 20));
}

TEST(EnvironmentBlock, EmptyEnvironmentStillEndsWithTwoNuls) {
    const char* environment[] = {nullptr};
    const std::string block = block_of(environment, "P");
    EXPECT_EQ(block.substr(0, 2), std::string("\0\0", 2));
}

TEST(EnvironmentBlock, HoldsOnlyWholeStringsWithin32KiB) {
    const std::string exactly_filling(host::environment_limit - 2, 'x'); // its NUL + closing NUL
    const std::string too_long(host::environment_limit, 'y');
    const std::string small = "S=1";
    for (const std::vector<const char*>& environment :
         {std::vector<const char*>{exactly_filling.c_str(), small.c_str(), nullptr},
          std::vector<const char*>{too_long.c_str(), small.c_str(), nullptr}}) {
        const std::string block = block_of(environment.data(), "P");
        // This finds the last string's own NUL, so end + 2 counts both: environment_limit - 2
        // characters come to exactly the limit.
        const size_t end = block.find(std::string("\0\0", 2));
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end + 2, host::environment_limit);
        // Every string in the block is one of the given ones, whole.
        for (size_t at = 0; at < end;) {
            const std::string entry = block.c_str() + at;
            EXPECT_TRUE(entry == exactly_filling || entry == small) << entry.substr(0, 10);
            at += entry.size() + 1;
        }
    }
}

} // namespace
