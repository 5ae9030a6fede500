// The process entry of the host build. The programs take /? on DOS; what a Linux user asks of
// every program (--help, --version) is answered here instead, before the machine starts, so that
// asking changes nothing. The simulated machine's command tail is empty.
#include "bios_state.h"
#include "failure.h"
#include "machine.h"
#include "posix_io.h"
#include "standard_streams.h"

#include "dos_services.h"
#include "program_version.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char program[] = HOST_PROGRAM; // the name it is built and installed under
constexpr char version[] = DOSTOOLS_VERSION;

constexpr int usage_status = 2; // a command line the program does not take, as getopt's users do

// Help goes to standard output; a write that fails is reported as the programs report it.
void write_out(const char* text, size_t size) {
    if (const int error = host::write_fully(STDOUT_FILENO, text, size); error != 0) {
        host::fail(host::failure_status, "cannot write to standard output: %s",
                   std::strerror(error));
    }
}

void print(const char* text) { write_out(text, std::strlen(text)); }

// The lines of the program's help after its DOS title and ahead of its DOS synopsis, the first
// that holds "[/?]", in Linux's line ends.
void print_description() {
    constexpr char synopsis_mark[] = "[/?]";
    const char* title_end = std::strchr(program_help, '\n');
    for (const char* line = title_end ? title_end + 1 : program_help;
         *line != '\0' && *line != '$';) {
        const char* end = line + std::strcspn(line, "\n$");
        if (std::string_view(line, static_cast<size_t>(end - line)).find(synopsis_mark) !=
            std::string_view::npos) {
            return;
        }
        const char* text_end = end > line && end[-1] == '\r' ? end - 1 : end;
        write_out(line, static_cast<size_t>(text_end - line));
        print("\n");
        line = *end == '\n' ? end + 1 : end;
    }
}

void print_help() {
    char line[PATH_MAX + 64];
    std::snprintf(line, sizeof line, "Usage: %s [--help | --version]\n", program);
    print(line);
    print_description();
    print("\n"
          "On Linux the DOS machine is simulated inside the process: it answers with the\n"
          "host's facts where the host has them (clock, environment, working directory,\n"
          "free space, locale) and elsewhere as a typical DOS 5 machine. Lines end in LF\n"
          "here. What a PC keeps in its BIOS data area until it restarts (the serial-port\n"
          "table and the area programs share) lasts until the host restarts, in the state\n"
          "file\n");
    char directory[PATH_MAX];
    host::state_directory(directory, sizeof directory);
    std::snprintf(line, sizeof line, "  %s/%s\n", directory, host::state_file_name);
    print(line);
    std::snprintf(line, sizeof line,
                  "($XDG_RUNTIME_DIR/%s; without an absolute XDG_RUNTIME_DIR,\n"
                  "%s<uid>/%s under $TMPDIR or /tmp).\n",
                  host::state_file_name, host::private_directory_prefix, host::state_file_name);
    print(line);
    print("\n"
          "  --help     show this text and exit\n"
          "  --version  show the name and version and exit\n"
          "\n");
    std::snprintf(line, sizeof line, "Manual: man 1 %s\n", program);
    print(line);
}

// The argument as one line: bytes that would break it, or could not be seen, in \x form.
void show_argument(const char* argument, char* out, size_t size) {
    size_t length = 0;
    constexpr size_t longest = 200;
    for (const char* p = argument; *p != '\0' && length + 8 < size; ++p) {
        if (static_cast<size_t>(p - argument) == longest) {
            std::memcpy(out + length, "...", 3);
            length += 3;
            break;
        }
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == 0x7F) {
            length +=
                static_cast<size_t>(std::snprintf(out + length, size - length, "\\x%02X", byte));
        } else {
            out[length++] = static_cast<char>(byte);
        }
    }
    out[length] = '\0';
}

// The first argument decides, as with getopt: --help, --version, or a refusal of the rest.
[[noreturn]] void answer_command_line(const char* invoked_as, const char* argument) {
    // Help and version that cannot be written are reported under the name the program is built
    // with; an argument it does not take, under the name it was invoked by.
    host::name_failures(program);
    if (std::strcmp(argument, "--help") == 0) {
        print_help();
        std::exit(0);
    }
    if (std::strcmp(argument, "--version") == 0) {
        char line[128];
        std::snprintf(line, sizeof line, "%s (dostools) %s\n", program, version);
        print(line);
        std::exit(0);
    }
    char shown[256];
    show_argument(argument, shown, sizeof shown);
    const char* name = host::base_name(invoked_as);
    host::name_failures(name);
    host::fail(usage_status, "takes no arguments, not '%s'; see '%s --help'", shown, name);
}

} // namespace

int main(int argc, char** argv) {
    const char* invoked_as = argc > 0 && argv[0] ? argv[0] : program;
    if (argc > 1) {
        answer_command_line(invoked_as, argv[1]);
    }
    host::name_failures(host::base_name(invoked_as));
    host::install_standard_streams();
    host::boot(environ, invoked_as);
    program_entry();
}
