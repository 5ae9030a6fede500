#include "program_help.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test_support {

std::string program_help_text(const std::string& help_file) {
    std::ifstream file(help_file, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", help_file.c_str());
        std::exit(1);
    }
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace test_support
