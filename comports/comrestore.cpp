// comrestore: its entry, apart from its main routine (restore.cpp) so that a test can link both
// tools' routines and start either.
#include "com_ports.h"

void program_entry() { comports::start_up<comports::restore_com_ports>(); }
