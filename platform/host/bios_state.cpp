#include "bios_state.h"
#include "failure.h"
#include "posix_io.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr const char* state_name = state_file_name;
// The lock file, and the new file that replaces the state file.
constexpr char lock_name[] = HOST_STATE_FILE_NAME ".lock";
constexpr char temporary_name[] = HOST_STATE_FILE_NAME ".new";
constexpr char boot_id_path[] = "/proc/sys/kernel/random/boot_id";
constexpr size_t largest_state_file = 4096;
constexpr size_t largest_boot_id = 256;

constexpr char state_header[] =
    "# BIOS data area of the DOS tools' simulated machine, segment 0040h, kept until the host\n"
    "# restarts: the serial-port table, COM1 to COM4, at 0000h and the inter-application\n"
    "# communication area at 00F0h, as words of four hexadecimal digits.\n";

// The name of each lasting area's line in the state file, in the order of lasting_areas.
constexpr const char* field_names[] = {"serial_ports", "communication_area"};
constexpr size_t field_count = sizeof field_names / sizeof field_names[0];
static_assert(field_count == sizeof lasting_areas / sizeof lasting_areas[0]);

// At power-on the BIOS lists the serial ports it finds. Where the host names its own ports, the
// simulated BIOS lists those.
struct PowerOnPort {
    const char* host_port_path;
    uint16_t fallback;
};

constexpr PowerOnPort power_on_ports[] = {
    {"/sys/class/tty/ttyS0/port", 0x03F8},
    {"/sys/class/tty/ttyS1/port", 0x02F8},
};

// Points at a run of bytes kept elsewhere, such as the boot id within the state file's text.
struct Span {
    const char* data = nullptr;
    size_t size = 0;

    bool operator==(const Span& other) const {
        return size == other.size && std::memcmp(data, other.data, size) == 0;
    }
};

// What a state file records: the boot it belongs to and the lasting words.
struct BiosState {
    Span boot_id;
    uint16_t words[lasting_word_count] = {};
};

int directory_fd = -1;
char directory_path[PATH_MAX];
int lock_fd = -1;
char boot_id_text[largest_boot_id + 1];
Span current_boot_id;
// Holds one byte more than a state file may, so that a file too large shows.
char state_text[largest_state_file + 1];

bool is_absolute(const char* path) { return path && path[0] == '/'; }

Span read_boot_id() {
    const int fd = open(boot_id_path, O_RDONLY | O_CLOEXEC);
    ssize_t size = -1;
    int error = errno;
    if (fd >= 0) {
        size = read_fully(fd, boot_id_text, largest_boot_id);
        error = errno;
        close(fd);
    }
    if (size < 0) {
        fail(failure_status, "cannot read the host's boot id from %s: %s", boot_id_path,
             std::strerror(error));
    }
    while (size > 0 && (boot_id_text[size - 1] == '\n' || boot_id_text[size - 1] == ' ')) {
        --size;
    }
    if (size == 0) {
        fail(failure_status, "the host's boot id in %s is empty", boot_id_path);
    }
    return {boot_id_text, static_cast<size_t>(size)};
}

uint16_t host_port_base(const PowerOnPort& port) {
    const int fd = open(port.host_port_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return port.fallback;
    }
    char text[65];
    const ssize_t size = read_fully(fd, text, sizeof text - 1);
    close(fd);
    if (size < 0) {
        return port.fallback;
    }
    text[size] = '\0';
    char* end = nullptr;
    const unsigned long base = std::strtoul(text, &end, 0);
    const bool whole = end != text && (*end == '\0' || *end == '\n');
    return whole && base > 0 && base <= 0xFFFF ? static_cast<uint16_t>(base) : port.fallback;
}

// COM1 and COM2 open the serial-port table, the first lasting area; the rest stays 0.
void set_power_on_state(uint16_t (&words)[lasting_word_count]) {
    std::memset(words, 0, sizeof words);
    for (size_t index = 0; index < sizeof power_on_ports / sizeof power_on_ports[0]; ++index) {
        words[index] = host_port_base(power_on_ports[index]);
    }
}

// Returns $XDG_RUNTIME_DIR as the session gives it; a relative value counts as unset.
const char* runtime_directory() {
    const char* path = std::getenv("XDG_RUNTIME_DIR");
    return is_absolute(path) ? path : nullptr;
}

void set_directory_path() {
    if (state_directory(directory_path, sizeof directory_path) >= sizeof directory_path) {
        fail(failure_status, "the state directory's path is longer than %zu bytes",
             sizeof directory_path - 1);
    }
}

void open_runtime_directory() {
    directory_fd = open(directory_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd < 0) {
        fail(failure_status, "cannot open the runtime directory %s: %s", directory_path,
             std::strerror(errno));
    }
}

// Without a runtime directory: one of our own under $TMPDIR (or /tmp), made for this user alone.
// One that is a symbolic link, that another user owns or that others may enter is not used.
void open_private_directory() {
    const uid_t user = geteuid();
    if (mkdir(directory_path, 0700) != 0 && errno != EEXIST) {
        fail(failure_status, "cannot create the state directory %s: %s", directory_path,
             std::strerror(errno));
    }
    directory_fd = open(directory_path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory_fd < 0) {
        const int error = errno;
        struct stat link;
        if (lstat(directory_path, &link) == 0 && S_ISLNK(link.st_mode)) {
            fail(failure_status, "refusing the state directory %s: it is a symbolic link",
                 directory_path);
        }
        if (lstat(directory_path, &link) == 0 && !S_ISDIR(link.st_mode)) {
            fail(failure_status, "refusing the state directory %s: it is not a directory",
                 directory_path);
        }
        fail(failure_status, "cannot open the state directory %s: %s", directory_path,
             std::strerror(error));
    }
    struct stat status;
    if (fstat(directory_fd, &status) != 0) {
        fail(failure_status, "cannot examine the state directory %s: %s", directory_path,
             std::strerror(errno));
    }
    if (status.st_uid != user) {
        fail(failure_status, "refusing the state directory %s: it belongs to user %u",
             directory_path, static_cast<unsigned>(status.st_uid));
    }
    if ((status.st_mode & 077) != 0) {
        fail(failure_status, "refusing the state directory %s: others may use it (mode %04o)",
             directory_path, static_cast<unsigned>(status.st_mode & 07777));
    }
}

void lock_state() {
    lock_fd = openat(directory_fd, lock_name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_fd < 0) {
        fail(failure_status, "cannot open the lock file %s/%s: %s", directory_path, lock_name,
             std::strerror(errno));
    }
    while (flock(lock_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            fail(failure_status, "cannot lock %s/%s: %s", directory_path, lock_name,
                 std::strerror(errno));
        }
    }
}

// Says what is wrong with a state file, in the words of the line that refuses it.
struct Fault {
    char why[128];
};

// Writes the message into fault and returns false, so that the check that found the fault can
// return that.
__attribute__((format(printf, 2, 3))) bool record_fault(Fault& fault, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(fault.why, sizeof fault.why, format, arguments);
    va_end(arguments);
    return false;
}

// Reads the state file's text into text, which gets null data when there is no state file yet;
// returns false when the file cannot be read or is no state file.
bool read_state_file(Span& text, Fault& fault) {
    text = {};
    const int fd = openat(directory_fd, state_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        return true;
    }
    if (fd < 0) {
        if (errno == ELOOP) {
            return record_fault(fault, "it is a symbolic link");
        }
        return record_fault(fault, "cannot open it: %s", std::strerror(errno));
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return record_fault(fault, "it is not a regular file");
    }
    const ssize_t size = read_fully(fd, state_text, sizeof state_text);
    const int error = errno;
    close(fd);
    if (size < 0) {
        return record_fault(fault, "cannot read it: %s", std::strerror(error));
    }
    if (static_cast<size_t>(size) > largest_state_file) {
        return record_fault(fault, "it is larger than a state file can be");
    }
    text = {state_text, static_cast<size_t>(size)};
    return true;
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

bool parse_word(Span text, uint16_t& value) {
    if (text.size != 4) {
        return false;
    }
    unsigned result = 0;
    for (size_t i = 0; i < text.size; ++i) {
        const int digit_value = hex_digit_value(text.data[i]);
        if (digit_value < 0) {
            return false;
        }
        result = result * 16 + static_cast<unsigned>(digit_value);
    }
    value = static_cast<uint16_t>(result);
    return true;
}

// Reads word_count words, one space apart, into words.
bool parse_words(Span text, uint16_t word_count, uint16_t* words) {
    if (text.size != 5 * size_t{word_count} - 1) {
        return false;
    }
    for (uint16_t index = 0; index < word_count; ++index) {
        const Span word = {text.data + 5 * index, 4};
        if ((index > 0 && word.data[-1] != ' ') || !parse_word(word, words[index])) {
            return false;
        }
    }
    return true;
}

bool is_boot_id(Span text) {
    if (text.size == 0) {
        return false;
    }
    for (size_t i = 0; i < text.size; ++i) {
        const char c = text.data[i];
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool is_named(Span name, const char* expected) {
    return name == Span{expected, std::strlen(expected)};
}

// Reads lines of name=value, each name once; '#' lines and empty lines are ignored.
bool parse_state(Span text, BiosState& state, Fault& fault) {
    if (text.size == 0) {
        return record_fault(fault, "it is empty");
    }
    if (text.data[text.size - 1] != '\n') {
        return record_fault(fault, "it is truncated (its last line has no line end)");
    }
    bool boot_id_seen = false;
    bool field_seen[field_count] = {};
    const char* const end = text.data + text.size;
    const char* line_start = text.data;
    for (int line = 1; line_start < end; ++line) {
        const char* line_end = static_cast<const char*>(
            std::memchr(line_start, '\n', static_cast<size_t>(end - line_start)));
        const Span content = {line_start, static_cast<size_t>(line_end - line_start)};
        line_start = line_end + 1;
        if (content.size == 0 || content.data[0] == '#') {
            continue;
        }
        const char* equals = static_cast<const char*>(std::memchr(content.data, '=', content.size));
        if (equals == nullptr) {
            return record_fault(fault, "line %d: expected name=value", line);
        }
        const Span name = {content.data, static_cast<size_t>(equals - content.data)};
        const Span value = {equals + 1, content.size - name.size - 1};
        if (is_named(name, "boot_id")) {
            if (boot_id_seen || !is_boot_id(value)) {
                return record_fault(fault, "line %d: %s", line,
                                    boot_id_seen ? "boot_id given twice"
                                                 : "boot_id is empty or holds spaces");
            }
            boot_id_seen = true;
            state.boot_id = value;
            continue;
        }
        size_t field = 0;
        size_t first_word = 0;
        while (field < field_count && !is_named(name, field_names[field])) {
            first_word += lasting_areas[field].word_count;
            ++field;
        }
        if (field == field_count) {
            return record_fault(fault, "line %d: unknown name", line);
        }
        if (field_seen[field]) {
            return record_fault(fault, "line %d: %s given twice", line, field_names[field]);
        }
        const uint16_t word_count = lasting_areas[field].word_count;
        if (!parse_words(value, word_count, state.words + first_word)) {
            return record_fault(
                fault, "line %d: %s is not %u words of four hexadecimal digits, one space apart",
                line, field_names[field], static_cast<unsigned>(word_count));
        }
        field_seen[field] = true;
    }
    if (!boot_id_seen) {
        return record_fault(fault, "it has no boot_id line");
    }
    for (size_t field = 0; field < field_count; ++field) {
        if (!field_seen[field]) {
            return record_fault(fault, "it has no %s line", field_names[field]);
        }
    }
    return true;
}

// Writes the file's text into state_text and returns its size.
size_t format_state(Span boot_id, const uint16_t (&words)[lasting_word_count]) {
    size_t size = sizeof state_header - 1;
    std::memcpy(state_text, state_header, size);
    size += static_cast<size_t>(std::snprintf(state_text + size, sizeof state_text - size,
                                              "boot_id=%.*s\n", static_cast<int>(boot_id.size),
                                              boot_id.data));
    const uint16_t* word = words;
    for (size_t field = 0; field < field_count; ++field) {
        size += static_cast<size_t>(
            std::snprintf(state_text + size, sizeof state_text - size, "%s=", field_names[field]));
        for (uint16_t index = 0; index < lasting_areas[field].word_count; ++index) {
            size += static_cast<size_t>(std::snprintf(state_text + size, sizeof state_text - size,
                                                      index == 0 ? "%04X" : " %04X", *word++));
        }
        state_text[size++] = '\n';
    }
    return size;
}

// Tells what stopped a replacement of the state file: the step ("write" or "replace") and its
// error; no step when nothing did.
struct StoreFailure {
    const char* step = nullptr;
    int error = 0;
};

// The new text goes to a file of its own, reaches the disk, and only then takes the old one's name,
// so that a run that dies leaves either the old record or the new one.
StoreFailure replace_state_file(const char* text, size_t size) {
    const int fd = openat(directory_fd, temporary_name,
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return {"write", errno};
    }
    if (const int error = write_fully(fd, text, size); error != 0) {
        close(fd);
        return {"write", error};
    }
    if (fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        return {"write", error};
    }
    if (close(fd) != 0) {
        return {"write", errno};
    }
    if (renameat(directory_fd, temporary_name, directory_fd, state_name) != 0) {
        return {"replace", errno};
    }
    fsync(directory_fd);
    return {};
}

} // namespace

size_t state_directory(char* path, size_t size) {
    if (const char* runtime = runtime_directory()) {
        return static_cast<size_t>(std::snprintf(path, size, "%s", runtime));
    }
    const char* base = std::getenv("TMPDIR");
    return static_cast<size_t>(
        std::snprintf(path, size, "%s/%s%u", is_absolute(base) ? base : "/tmp",
                      private_directory_prefix, static_cast<unsigned>(geteuid())));
}

// A file from an earlier boot holds what that machine left: this one starts from power-on.
void load_lasting_words(uint16_t (&words)[lasting_word_count]) {
    set_directory_path();
    if (runtime_directory()) {
        open_runtime_directory();
    } else {
        open_private_directory();
    }
    lock_state();
    current_boot_id = read_boot_id();

    Span text;
    BiosState recorded;
    Fault fault;
    if (!read_state_file(text, fault) ||
        (text.data != nullptr && !parse_state(text, recorded, fault))) {
        fail(failure_status, "bad state file %s/%s: %s; left as it is: remove it to start afresh",
             directory_path, state_name, fault.why);
    }
    if (text.data != nullptr && recorded.boot_id == current_boot_id) {
        std::memcpy(words, recorded.words, sizeof words);
    } else {
        set_power_on_state(words);
    }
}

void store_lasting_words(const uint16_t (&words)[lasting_word_count]) {
    if (const StoreFailure failure =
            replace_state_file(state_text, format_state(current_boot_id, words));
        failure.step != nullptr) {
        unlinkat(directory_fd, temporary_name, 0); // the old file stays as it was
        fail(failure_status, "cannot %s the state file %s/%s: %s", failure.step, directory_path,
             state_name, std::strerror(failure.error));
    }
    close(lock_fd);
    lock_fd = -1;
}

} // namespace host
