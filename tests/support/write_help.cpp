// Writes the help of the program library it is linked with, program_help up to its '$', to the
// file its one argument names: the text the tests compare with, as the program itself holds it.
#include "dos_services.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_help FILE\n");
        return 2;
    }
    const char* end = std::strchr(program_help, '$');
    if (end == nullptr) {
        std::fprintf(stderr, "write_help: program_help has no '$'\n");
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const size_t size = static_cast<size_t>(end - program_help);
    const bool written = std::fwrite(program_help, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
