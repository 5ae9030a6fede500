#include "program_help.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test_support {
namespace {

[[noreturn]] void refuse(const std::string& source_file, const char* why) {
    std::fprintf(stderr, "%s: %s\n", source_file.c_str(), why);
    std::exit(1);
}

char escaped(char code) {
    switch (code) {
    case 'r':
        return '\r';
    case 'n':
        return '\n';
    case 't':
        return '\t';
    default:
        return code; // \\, \" and \'
    }
}

} // namespace

std::string program_help_text(const std::string& source_file) {
    std::ifstream file(source_file);
    std::stringstream content;
    content << file.rdbuf();
    const std::string source = content.str();
    const size_t definition = source.find("program_help[] =");
    if (definition == std::string::npos) {
        refuse(source_file, "no definition of program_help");
    }
    std::string text;
    for (size_t at = definition; at < source.size() && source[at] != ';'; ++at) {
        if (source[at] != '"') {
            continue;
        }
        for (++at; at < source.size() && source[at] != '"'; ++at) {
            text += source[at] == '\\' ? escaped(source[++at]) : source[at];
        }
    }
    const size_t end = text.find('$');
    if (end == std::string::npos) {
        refuse(source_file, "program_help has no '$'");
    }
    return text.substr(0, end);
}

std::string help_description(const std::string& help) {
    std::string description;
    for (size_t start = 0; start < help.size();) {
        size_t end = help.find("\r\n", start);
        if (end == std::string::npos) {
            end = help.size();
        }
        const std::string line = help.substr(start, end - start);
        if (line.find("[/?]") != std::string::npos) {
            break;
        }
        description += line + "\n";
        start = end + 2;
    }
    return description;
}

} // namespace test_support
