// Runs a program as a user would, with a chosen environment and standard streams.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
    int exit_code = -1; // -1 when ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::string> environment; // the whole environment, NAME=value
    std::string input_path = "/dev/null"; // standard input; empty means closed
    std::string output_path;              // standard output to this file instead of captured
    std::string working_directory;        // empty: the test's own
    // Runs in the child once its streams and directory are set, just before the program starts:
    // for what the fields above cannot say (a closed stream, a terminal, a deleted directory).
    std::function<void()> in_child;
};

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options);

// Text as the host console passes it on from a DOS program: each CR LF pair becomes LF, any
// other CR stays.
std::string linux_text(const std::string& dos_text);

} // namespace test_support
