// The standard streams of the simulated machine: its screen (standard output and error) and its
// keyboard (standard input).
#include "standard_streams.h"
#include "failure.h"
#include "line_ends.h"
#include "posix_io.h"

#include "dos_services.h"
#include "dos_values.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace host {
namespace {

// A page goes out in one write: output is held until a key is read or the program ends, or
// until the buffer is full.
char pending_output[1 << 16];
size_t pending_size = 0;
LineEnds line_ends;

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
        constexpr char caret_c[] = "^C\n";
        [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, caret_c, sizeof caret_c - 1);
    }
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// A reader that stops reading (`sysreport | head -1`) is normal on Linux: the program ends
// quietly by SIGPIPE, as the core utilities do. Anything it had to keep is kept already.
[[noreturn]] void end_by_broken_pipe() {
    pending_size = 0;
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
    if (const int error = write_fully(STDOUT_FILENO, data, size); error != 0) {
        if (error == EPIPE) {
            end_by_broken_pipe();
        }
        pending_size = 0;
        fail(failure_status, "cannot write to standard output: %s", std::strerror(error));
    }
}

void write_pending() {
    const size_t size = pending_size;
    pending_size = 0;
    write_all(pending_output, size);
}

// What is held goes out, except a CR whose LF may still come.
void write_held_output() {
    if (pending_size > 0) {
        write_pending();
    }
}

void buffer(const char* data, size_t size) {
    while (size > 0) {
        // Each byte mapped may bring a held CR with it.
        if (sizeof pending_output - pending_size < 2) {
            write_pending();
        }
        const size_t piece = std::min(size, sizeof pending_output - pending_size - 1);
        pending_size += line_ends.map(data, piece, pending_output + pending_size);
        data += piece;
        size -= piece;
    }
}

void release_carriage_return() {
    if (pending_size == sizeof pending_output) {
        write_pending();
    }
    pending_size += line_ends.release(pending_output + pending_size);
}

// The bytes of one key press, at most an escape sequence long.
constexpr size_t longest_escape_sequence = 16;

struct KeyBytes {
    char bytes[longest_escape_sequence];
    size_t size = 0;

    void add(int byte) { bytes[size++] = static_cast<char>(byte); }
};

// One key press as a terminal sends it, and what DOS would echo for it.
struct TerminalKey {
    int code = -1;      // what the read answers; -1 when nothing could be read
    int scan_code = -1; // the second character of a key DOS gives as two, after a 0
    KeyBytes echo;
};

constexpr unsigned char escape = 0x1B;
// A terminal sends Ctrl-@ (Ctrl-Space) as a NUL, which DOS gives as an extended key of this scan
// code; without it a NUL would leave the read of the second character waiting for another key.
constexpr int ctrl_at_scan_code = 0x03;

// A byte read back that belongs to the next key, kept for the next pause.
int held_byte = -1;
// The second character of an extended key whose first, 0, has been read.
int pending_scan_code = -1;

// One byte of standard input: the byte, or -1 at its end or when it cannot be read.
int read_input_byte() {
    unsigned char byte = 0;
    return read_fully(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
}

int first_key_byte() {
    const int byte = held_byte;
    held_byte = -1;
    return byte >= 0 ? byte : read_input_byte();
}

bool is_final_of_control_sequence(int byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_utf8_continuation(int byte) { return byte >= 0x80 && byte <= 0xBF; }

size_t utf8_length(int lead) {
    constexpr struct {
        int first, last;
        size_t length;
    } leads[] = {{0xC2, 0xDF, 2}, {0xE0, 0xEF, 3}, {0xF0, 0xF4, 4}};
    for (const auto& range : leads) {
        if (lead >= range.first && lead <= range.last) {
            return range.length;
        }
    }
    return 1;
}

// The rest of an escape sequence: "ESC [" parameters and a final byte (arrows, editing and
// function keys; "ESC [ [" and one letter for F1 to F5 of the Linux console), "ESC O" and one
// byte (F1 to F4, and arrows in the terminal's application mode), or ESC and one character (Alt
// with a key). Esc alone sends nothing more.
void read_rest_of_escape(KeyBytes& sequence) {
    const int second = read_input_byte();
    if (second < 0) {
        return;
    }
    sequence.add(second);
    if (second == 'O') {
        if (const int last = read_input_byte(); last >= 0) {
            sequence.add(last);
        }
        return;
    }
    if (second != '[') {
        return;
    }
    while (sequence.size < longest_escape_sequence) {
        const int byte = read_input_byte();
        if (byte < 0) {
            return;
        }
        sequence.add(byte);
        const bool console_function_key = sequence.size == 3 && byte == '[';
        if (is_final_of_control_sequence(byte) && !console_function_key) {
            return;
        }
    }
}

// One key without Enter and without the terminal's echo, since DOS echoes it itself. The bytes
// of one key press arrive together: those that follow the first within a tenth of a second
// belong to it. An arrow or function key comes as DOS gives an extended key, a 0 and then a
// second character (the last byte of its escape sequence stands for its scan code), and shows
// nothing; a UTF-8 character is echoed whole.
TerminalKey read_terminal_key() {
    TerminalKey key;
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
        return key;
    }
    struct termios raw = saved_terminal;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminal_is_raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    key.code = first_key_byte();
    if (key.code >= 0) {
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        KeyBytes bytes;
        bytes.add(key.code);
        if (key.code == escape) {
            read_rest_of_escape(bytes);
            if (bytes.size > 1) {
                key.code = 0;
                key.scan_code = static_cast<unsigned char>(bytes.bytes[bytes.size - 1]);
            }
        } else if (key.code == 0) {
            key.scan_code = ctrl_at_scan_code;
        } else {
            for (size_t length = utf8_length(key.code); bytes.size < length;) {
                const int byte = read_input_byte();
                if (!is_utf8_continuation(byte)) {
                    held_byte = byte;
                    break;
                }
                bytes.add(byte);
            }
            key.echo = bytes;
        }
    }
    restore_terminal();
    return key;
}

// Before a key is read, the screen must show all there is. A terminal shows a held CR as it shows
// CR LF, so there the CR goes out. To a file or a pipe it waits for the next byte.
void flush_before_key() {
    if (line_ends.holds_carriage_return() && isatty(STDOUT_FILENO)) {
        release_carriage_return();
    }
    if (pending_size > 0) {
        write_pending();
    }
}

// A closed standard stream keeps its number taken, so no file the machine opens later (the BIOS
// state file) can take it and receive the program's output. Read-only /dev/null gives end of input,
// and a write to it fails just as a write to a closed stream does.
void hold_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            open("/dev/null", O_RDONLY);
        }
    }
}

} // namespace

// At the end no LF can follow a held CR: it stays a CR.
void flush_standard_output() {
    release_carriage_return();
    if (pending_size > 0) {
        write_pending();
    }
}

namespace {

// The terminal's size, or all zeros where standard output is no terminal or does not tell.
struct winsize terminal_size() {
    struct winsize size {};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
        return {};
    }
    return size;
}

} // namespace

unsigned screen_rows() {
    const unsigned short rows = terminal_size().ws_row;
    return rows == 0 ? 25 : rows;
}

unsigned screen_columns() {
    const unsigned short columns = terminal_size().ws_col;
    return columns == 0 ? 80 : columns;
}

void install_standard_streams() {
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

namespace {

// A key as DOS's input calls give it: the next character, or 0 at the end of redirected input,
// where a pause goes on at once.
uint8_t next_key(bool echoed) {
    host::flush_before_key();
    if (host::pending_scan_code >= 0) {
        const int scan_code = host::pending_scan_code;
        host::pending_scan_code = -1;
        return static_cast<uint8_t>(scan_code);
    }
    if (isatty(STDIN_FILENO)) {
        const host::TerminalKey key = host::read_terminal_key();
        host::pending_scan_code = key.scan_code;
        if (echoed) {
            host::buffer(key.echo.bytes, key.echo.size);
        }
        return key.code < 0 ? 0 : static_cast<uint8_t>(key.code);
    }
    const int key = host::read_input_byte();
    if (key < 0) {
        return 0;
    }
    if (echoed) {
        display_char(static_cast<uint8_t>(key));
    }
    return static_cast<uint8_t>(key);
}

} // namespace

uint8_t read_key_echo() { return next_key(true); }

uint8_t read_key_no_echo() { return next_key(false); }

// DOS's device information word for the host's own streams: a terminal is the console, and
// /dev/null the NUL device; files and pipes are files on drive C.
bool get_device_info(uint16_t handle, uint16_t& info) {
    // Each device here is a character device. A handle of the console or another device has input
    // left.
    constexpr uint16_t device = dos::device_character_driver | dos::device_character;
    constexpr uint16_t console = device | dos::device_not_at_end | dos::device_fast_console |
                                 dos::device_console_output | dos::device_console_input;
    constexpr uint16_t null_device = device | dos::device_null;
    constexpr uint16_t other_device = device | dos::device_not_at_end;
    struct stat status;
    if (handle > STDERR_FILENO || fstat(handle, &status) != 0) {
        return false;
    }
    struct stat null_status;
    if (!S_ISCHR(status.st_mode)) {
        info = dos::file_on_drive_c;
    } else if (isatty(handle)) {
        info = console;
    } else if (stat("/dev/null", &null_status) == 0 && null_status.st_rdev == status.st_rdev) {
        info = null_device;
    } else {
        info = other_device;
    }
    return true;
}

// A file at its end answers 0, and so does a terminal with no key pressed. A pipe is a file on
// DOS. It is at its end only when its writer has closed it and nothing is left to read. A stream
// that cannot be asked answers FFh, as DOS's refusal does through the real-mode backends.
uint8_t get_input_status(uint16_t handle) {
    constexpr uint8_t ready = 0xFF;
    constexpr uint8_t at_end = 0x00;
    struct stat file;
    if (handle != standard_input || fstat(STDIN_FILENO, &file) != 0) {
        return ready;
    }
    if (S_ISREG(file.st_mode)) {
        const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
        return at >= 0 && at < file.st_size ? ready : at_end;
    }
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    const bool readable = poll(&input, 1, 0) == 1;
    int waiting = 0;
    if (isatty(STDIN_FILENO)) {
        return readable ? ready : at_end;
    }
    return readable && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0 ? at_end
                                                                                    : ready;
}

// Standard output is held as the display calls hold it. A message to standard error goes out at
// once as Linux text, after what the program wrote before it. Every byte counts as written: a
// write that Linux refuses ends the program there, with its reason, before the call returns.
uint16_t write_handle(uint16_t handle, const char* text, uint16_t count) {
    if (handle == standard_output) {
        host::buffer(text, count);
        return count;
    }
    if (handle != standard_error) {
        return 0;
    }
    host::write_held_output();
    host::LineEnds ends;
    char mapped[1 << 16 | 1];
    size_t size = ends.map(text, count, mapped);
    size += ends.release(mapped + size);
    // A message that cannot be shown has nowhere else to go.
    [[maybe_unused]] const int error = host::write_fully(STDERR_FILENO, mapped, size);
    return count;
}

} // namespace dos
