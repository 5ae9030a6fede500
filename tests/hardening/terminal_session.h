// Runs a program with a pseudo-terminal as its controlling terminal, standard input and standard
// output, typing a key each time a prompt appears, as a user at the console would.
#pragma once

#include <optional>
#include <string>
#include <termios.h>
#include <vector>

namespace hardening {

struct TerminalRun {
    int exit_code = -1; // -1 when ended by a signal
    int signal = 0;
    std::string screen; // what the terminal showed, after its own line handling
    std::string err;
    struct termios before {}; // the terminal's settings before the run and after it
    struct termios after {};
    bool timed_out = false;
};

// Standard input is the terminal unless input_path names a file to read instead; an empty one
// leaves standard input closed. A terminal of rows rows and columns columns, or of no size the
// program can read when rows is 0.
TerminalRun run_on_terminal(const std::string& path, const std::vector<std::string>& environment,
                            const std::string& prompt, const std::vector<std::string>& keys,
                            const std::optional<std::string>& input_path = std::nullopt,
                            unsigned short rows = 0, unsigned short columns = 80);

// The settings a program must put back: line editing, echo, signals and input mapping.
bool same_line_discipline(const struct termios& a, const struct termios& b);

} // namespace hardening
