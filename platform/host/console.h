// Standard output and the keyboard of the simulated machine.
#pragma once

namespace host {

// Signals, SIGPIPE and the terminal, set up before the program runs.
void install_console();

// Output reaches standard output only here: before a key is read and when the program ends.
void flush_console();

} // namespace host
