// Standard output and the keyboard of the simulated machine.
#include "machine.h"

#include "dos_services.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace host {
namespace {

// A page goes out in one write: output is held until a key is read or the program ends.
std::string pending_output;
constexpr size_t flush_threshold = 1 << 16;

struct termios saved_terminal;
volatile sig_atomic_t terminal_is_raw = 0;

void restore_terminal() {
    if (terminal_is_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
        terminal_is_raw = 0;
    }
}

// Ctrl-C ends the program as DOS does, showing ^C; the terminal is put back on every way out.
void on_interrupt(int signal_number) {
    if (signal_number == SIGINT) {
        constexpr char caret_c[] = "^C\r\n";
        [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, caret_c, sizeof caret_c - 1);
    }
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// A reader that stops reading (`sysreport | head -1`) is normal on Linux: the program ends
// quietly by SIGPIPE, as the core utilities do. Anything it had to keep is kept already.
[[noreturn]] void end_by_broken_pipe() {
    pending_output.clear();
    restore_terminal();
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE); // the shell's status for it, should the signal not end the process
}

void write_all(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno == EPIPE) {
            end_by_broken_pipe();
        }
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            pending_output.clear();
            fail(std::string("cannot write to standard output: ") + std::strerror(error));
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void buffer(const char* data, size_t size) {
    pending_output.append(data, size);
    if (pending_output.size() >= flush_threshold) {
        flush_console();
    }
}

// One key, no Enter needed, no echo by the terminal (DOS echoes it itself).
int read_terminal_key() {
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
        return -1;
    }
    struct termios raw = saved_terminal;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminal_is_raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char key = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    restore_terminal();
    return got == 1 ? key : -1;
}

int read_input_byte() {
    unsigned char key = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? key : -1;
}

} // namespace

void flush_console() {
    if (!pending_output.empty()) {
        std::string out;
        out.swap(pending_output);
        write_all(out.data(), out.size());
    }
}

// A closed standard stream keeps its number taken, so no file the machine opens later (the COM
// state file) can take it and receive the program's output. Read-only /dev/null gives end of input,
// and a write to it fails just as a write to a closed stream does.
void hold_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            open("/dev/null", O_RDONLY);
        }
    }
}

void install_console() {
    hold_closed_standard_streams();
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe shows as EPIPE, and the program ends in order
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::signal(signal_number, on_interrupt);
    }
}

} // namespace host

namespace dos {

void display_char(uint8_t character) {
    const char byte = static_cast<char>(character);
    host::buffer(&byte, 1);
}

void display_string(const char* text) {
    const char* end = std::strchr(text, '$');
    host::buffer(text, end ? static_cast<size_t>(end - text) : std::strlen(text));
}

// At the end of redirected input the pause goes on at once, with nothing echoed.
uint8_t read_key_echo() {
    host::flush_console();
    const int key = isatty(STDIN_FILENO) ? host::read_terminal_key() : host::read_input_byte();
    if (key < 0) {
        return 0;
    }
    display_char(static_cast<uint8_t>(key));
    return static_cast<uint8_t>(key);
}

} // namespace dos
