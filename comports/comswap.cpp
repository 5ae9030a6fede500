// comswap: its entry, apart from its main routine (swap.cpp) so that a test can link both
// tools' routines and start either.
#include "com_ports.h"

void program_entry() { comports::start_up<comports::swap_com_ports>(); }
