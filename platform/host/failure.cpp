#include "failure.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace host {
namespace {

const char* failure_name = "dos";

} // namespace

void name_failures(const char* name) { failure_name = name; }

// The line goes out in one write, so that the lines of programs running at the same time never
// mix. A line too long for the buffer is cut.
[[noreturn]] void fail(int status, const char* format, ...) {
    char line[8192];
    constexpr size_t room = sizeof line - 1; // the line end always fits
    size_t length = 0;
    const auto add = [&](int written) {
        if (written > 0) {
            length = std::min(room, length + static_cast<size_t>(written));
        }
    };
    add(std::snprintf(line, room + 1, "%s: ", failure_name));
    std::va_list arguments;
    va_start(arguments, format);
    add(std::vsnprintf(line + length, room + 1 - length, format, arguments));
    va_end(arguments);
    line[length++] = '\n';
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, line, length);
    std::_Exit(status);
}

} // namespace host
