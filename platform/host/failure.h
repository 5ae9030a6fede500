// How a host program fails: one line on standard error, "name: " and the message, then its exit
// code at once, with nothing flushed or stored.
#pragma once

namespace host {

// The exit code when the machine itself has failed: its output, its state file.
inline constexpr int failure_status = 1;

// The name each failure line starts with, "dos" until it is named.
void name_failures(const char* name);

[[noreturn]] void fail(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace host
