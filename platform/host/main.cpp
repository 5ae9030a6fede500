#include "machine.h"

#include "dos_services.h"

extern char** environ;

int main(int, char** argv) {
    host::install_console();
    host::boot(environ, argv[0] ? argv[0] : "dos");
    program_entry();
    host::shut_down(0);
}
