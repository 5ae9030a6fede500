// The words of the BIOS data area that outlive a run, the COM port table and its save area, kept
// in a small per-user text file until the host restarts. A run holds the file's lock from its
// first touch of those words until it ends, and replaces the file whole, so concurrent runs
// follow one another and a crash leaves either the old record or the new one.
#include "machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr char state_name[] = "dostools-bios-area";
constexpr char lock_name[] = "dostools-bios-area.lock";
constexpr char temporary_name[] = "dostools-bios-area.new";
constexpr char private_directory_prefix[] = "dostools-";
constexpr char boot_id_path[] = "/proc/sys/kernel/random/boot_id";
constexpr size_t largest_state_file = 4096;

constexpr char state_header[] =
    "# BIOS data area of the DOS tools' simulated machine, segment 0040h: the COM1 and COM2\n"
    "# entries of the serial-port table and their record. Kept until the host restarts.\n";

struct LastingWord {
    const char* name;
    uint16_t offset;
};

constexpr LastingWord lasting_words[] = {
    {"com1", 0x0000},
    {"com2", 0x0002},
    {"saved_com1", 0x00F0},
    {"saved_com2", 0x00F2},
};
constexpr size_t lasting_word_count = sizeof lasting_words / sizeof lasting_words[0];

// At power-on the BIOS lists the serial ports it finds; where the host names its own, those.
struct PowerOnPort {
    const char* host_port_path;
    uint16_t fallback;
};

constexpr PowerOnPort power_on_ports[] = {
    {"/sys/class/tty/ttyS0/port", 0x03F8},
    {"/sys/class/tty/ttyS1/port", 0x02F8},
};

struct BiosState {
    std::string boot_id;
    uint16_t words[lasting_word_count] = {};
};

int directory_fd = -1;
std::string directory_path;
int lock_fd = -1;
std::string current_boot_id;

std::string error_text(int error) { return std::strerror(error); }

std::string state_path() { return directory_path + "/" + state_name; }

bool is_absolute(const char* path) { return path && path[0] == '/'; }

// Reads a small file whole; nullopt with errno set when it cannot be read.
std::optional<std::string> read_small_file(int fd, size_t limit) {
    std::string text;
    char buffer[1024];
    while (text.size() <= limit) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

std::string read_boot_id() {
    const int fd = open(boot_id_path, O_RDONLY | O_CLOEXEC);
    std::optional<std::string> text;
    int error = errno;
    if (fd >= 0) {
        text = read_small_file(fd, 256);
        error = errno;
        close(fd);
    }
    if (!text) {
        fail(std::string("cannot read the host's boot id from ") + boot_id_path + ": " +
             error_text(error));
    }
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) {
        text->pop_back();
    }
    if (text->empty()) {
        fail(std::string("the host's boot id in ") + boot_id_path + " is empty");
    }
    return *text;
}

uint16_t host_port_base(const PowerOnPort& port) {
    const int fd = open(port.host_port_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return port.fallback;
    }
    const std::optional<std::string> text = read_small_file(fd, 64);
    close(fd);
    if (!text) {
        return port.fallback;
    }
    char* end = nullptr;
    const unsigned long base = std::strtoul(text->c_str(), &end, 0);
    const bool whole = end != text->c_str() && (*end == '\0' || *end == '\n');
    return whole && base > 0 && base <= 0xFFFF ? static_cast<uint16_t>(base) : port.fallback;
}

BiosState power_on_state() {
    BiosState state;
    state.boot_id = current_boot_id;
    // The ports come first among the lasting words; the record stays empty.
    for (size_t index = 0; index < sizeof power_on_ports / sizeof power_on_ports[0]; ++index) {
        state.words[index] = host_port_base(power_on_ports[index]);
    }
    return state;
}

// $XDG_RUNTIME_DIR as the session gives it; a relative value counts as unset.
std::optional<std::string> runtime_directory() {
    const char* path = std::getenv("XDG_RUNTIME_DIR");
    if (!is_absolute(path)) {
        return std::nullopt;
    }
    return std::string(path);
}

void open_runtime_directory(const std::string& path) {
    directory_path = path;
    directory_fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd < 0) {
        fail("cannot open the runtime directory " + path + ": " + error_text(errno));
    }
}

[[noreturn]] void refuse_directory(const std::string& why) {
    fail("refusing the state directory " + directory_path + ": " + why);
}

// Without a runtime directory: one of our own under $TMPDIR (or /tmp), made for this user alone.
// One that is a symbolic link, that another user owns or that others may enter is not used.
void open_private_directory() {
    const char* base = std::getenv("TMPDIR");
    const uid_t user = geteuid();
    directory_path = std::string(is_absolute(base) ? base : "/tmp") + "/" +
                     private_directory_prefix + std::to_string(user);
    if (mkdir(directory_path.c_str(), 0700) != 0 && errno != EEXIST) {
        fail("cannot create the state directory " + directory_path + ": " + error_text(errno));
    }
    directory_fd = open(directory_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory_fd < 0) {
        const int error = errno;
        struct stat link;
        if (lstat(directory_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            refuse_directory("it is a symbolic link");
        }
        if (lstat(directory_path.c_str(), &link) == 0 && !S_ISDIR(link.st_mode)) {
            refuse_directory("it is not a directory");
        }
        fail("cannot open the state directory " + directory_path + ": " + error_text(error));
    }
    struct stat status;
    if (fstat(directory_fd, &status) != 0) {
        fail("cannot examine the state directory " + directory_path + ": " + error_text(errno));
    }
    if (status.st_uid != user) {
        refuse_directory("it belongs to user " + std::to_string(status.st_uid));
    }
    if ((status.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        refuse_directory(std::string("others may use it (mode ") + mode + ")");
    }
}

void lock_state() {
    lock_fd = openat(directory_fd, lock_name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_fd < 0) {
        fail("cannot open the lock file " + directory_path + "/" + lock_name + ": " +
             error_text(errno));
    }
    while (flock(lock_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            fail("cannot lock " + directory_path + "/" + lock_name + ": " + error_text(errno));
        }
    }
}

[[noreturn]] void reject_state_file(const std::string& why) {
    fail("bad state file " + state_path() + ": " + why +
         "; left as it is: remove it to start afresh");
}

// nullopt when there is no state file yet.
std::optional<std::string> read_state_file() {
    const int fd = openat(directory_fd, state_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        return std::nullopt;
    }
    if (fd < 0) {
        reject_state_file(errno == ELOOP ? std::string("it is a symbolic link")
                                         : "cannot open it: " + error_text(errno));
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reject_state_file("it is not a regular file");
    }
    const std::optional<std::string> text = read_small_file(fd, largest_state_file);
    const int error = errno;
    close(fd);
    if (!text) {
        reject_state_file("cannot read it: " + error_text(error));
    }
    if (text->size() > largest_state_file) {
        reject_state_file("it is larger than a state file can be");
    }
    return text;
}

int hex_digit_value(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return -1;
}

bool parse_word(const std::string& text, uint16_t& value) {
    if (text.size() != 4) {
        return false;
    }
    unsigned result = 0;
    for (const char digit : text) {
        const int digit_value = hex_digit_value(digit);
        if (digit_value < 0) {
            return false;
        }
        result = result * 16 + static_cast<unsigned>(digit_value);
    }
    value = static_cast<uint16_t>(result);
    return true;
}

bool is_boot_id(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// Lines of name=value, each name once; '#' lines and empty lines are ignored.
BiosState parse_state(const std::string& text) {
    if (text.empty()) {
        reject_state_file("it is empty");
    }
    if (text.back() != '\n') {
        reject_state_file("it is truncated (its last line has no line end)");
    }
    BiosState state;
    bool boot_id_seen = false;
    bool word_seen[lasting_word_count] = {};
    size_t line_start = 0;
    for (int line = 1; line_start < text.size(); ++line) {
        const size_t line_end = text.find('\n', line_start);
        const std::string content = text.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        const std::string where = "line " + std::to_string(line) + ": ";
        if (content.empty() || content[0] == '#') {
            continue;
        }
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            reject_state_file(where + "expected name=value");
        }
        const std::string name = content.substr(0, equals);
        const std::string value = content.substr(equals + 1);
        if (name == "boot_id") {
            if (boot_id_seen || !is_boot_id(value)) {
                reject_state_file(where + (boot_id_seen ? "boot_id given twice"
                                                        : "boot_id is empty or holds spaces"));
            }
            boot_id_seen = true;
            state.boot_id = value;
            continue;
        }
        size_t index = 0;
        while (index < lasting_word_count && name != lasting_words[index].name) {
            ++index;
        }
        if (index == lasting_word_count) {
            reject_state_file(where + "unknown name");
        }
        if (word_seen[index]) {
            reject_state_file(where + name + " given twice");
        }
        if (!parse_word(value, state.words[index])) {
            reject_state_file(where + name + " is not four hexadecimal digits");
        }
        word_seen[index] = true;
    }
    if (!boot_id_seen) {
        reject_state_file("it has no boot_id line");
    }
    for (size_t index = 0; index < lasting_word_count; ++index) {
        if (!word_seen[index]) {
            reject_state_file(std::string("it has no ") + lasting_words[index].name + " line");
        }
    }
    return state;
}

std::string format_state(const BiosState& state) {
    std::string text = state_header;
    text += "boot_id=" + state.boot_id + "\n";
    for (size_t index = 0; index < lasting_word_count; ++index) {
        char value[8];
        std::snprintf(value, sizeof value, "%04X", state.words[index]);
        text += std::string(lasting_words[index].name) + "=" + value + "\n";
    }
    return text;
}

[[noreturn]] void fail_to_store(const std::string& what, int error) {
    unlinkat(directory_fd, temporary_name, 0);
    fail("cannot " + what + " the state file " + state_path() + ": " + error_text(error));
}

void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            close(fd);
            fail_to_store("write", error);
        }
        done += static_cast<size_t>(written);
    }
}

// The new text goes to a file of its own, reaches the disk, and only then takes the old one's name.
void replace_state_file(const std::string& text) {
    const int fd = openat(directory_fd, temporary_name,
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail_to_store("write", errno);
    }
    write_all(fd, text);
    if (fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        fail_to_store("write", error);
    }
    if (close(fd) != 0) {
        fail_to_store("write", errno);
    }
    if (renameat(directory_fd, temporary_name, directory_fd, state_name) != 0) {
        fail_to_store("replace", errno);
    }
    fsync(directory_fd);
}

} // namespace

// A file from an earlier boot holds what that machine left: this one starts from power-on.
void load_persistent_bios_area() {
    if (const std::optional<std::string> path = runtime_directory()) {
        open_runtime_directory(*path);
    } else {
        open_private_directory();
    }
    lock_state();
    current_boot_id = read_boot_id();

    BiosState state = power_on_state();
    if (const std::optional<std::string> text = read_state_file()) {
        const BiosState recorded = parse_state(*text);
        if (recorded.boot_id == current_boot_id) {
            state = recorded;
        }
    }
    for (size_t index = 0; index < lasting_word_count; ++index) {
        memory().write_word(bios_data_segment, lasting_words[index].offset, state.words[index]);
    }
}

void store_persistent_bios_area() {
    BiosState state;
    state.boot_id = current_boot_id;
    for (size_t index = 0; index < lasting_word_count; ++index) {
        state.words[index] = memory().read_word(bios_data_segment, lasting_words[index].offset);
    }
    replace_state_file(format_state(state));
    close(lock_fd);
    lock_fd = -1;
}

} // namespace host
