// The standard streams of the simulated machine: its screen (standard output and error) and its
// keyboard (standard input).
#pragma once

namespace host {

// Signals, SIGPIPE and the terminal, set up before the program runs.
void install_standard_streams();

// Output reaches standard output only here: before a key is read and when the program ends.
void flush_standard_output();

// The rows of the terminal that standard output is, for the BIOS's row count; 25 where it is no
// terminal or does not tell.
unsigned screen_rows();
// Its columns, for the BIOS's column count; 80 where it is no terminal or does not tell.
unsigned screen_columns();

} // namespace host
