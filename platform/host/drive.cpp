// Drive C: of the simulated machine: the host file system holding the working directory.
#include "file_system.h"
#include "posix_io.h"

#include "dos_services.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace host {
namespace {

// Drives A: to E: as DOS 5 sets them up by default; only C: holds a file system, and it is the
// default drive throughout.
constexpr uint8_t logical_drives = 5;
constexpr uint8_t drive_c = 2;
// Write verify, off as DOS starts.
constexpr uint8_t verify_setting = 0;

// The invalid-drive answer of the free-space call: DOS sets AX alone and leaves BX, CX and DX as
// they came in, which the DOS builds clear first, so those read 0 here too.
constexpr dos::DiskFreeSpace invalid_drive = {0xFFFF, 0, 0, 0};

// Buffers of the C library's heap, given back when the request is answered.
struct HeapText {
    char* data = nullptr;
    size_t size = 0;

    HeapText() = default;
    HeapText(const HeapText&) = delete;
    HeapText& operator=(const HeapText&) = delete;
    ~HeapText() { std::free(data); }
};

// The whole of /proc/self/mountinfo, which has no size until it is read; empty when it cannot
// be read.
void read_mountinfo(HeapText& text) {
    const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    size_t capacity = 0;
    for (;;) {
        if (text.size == capacity) {
            capacity = capacity == 0 ? 8192 : capacity * 2;
            char* larger = static_cast<char*>(std::realloc(text.data, capacity));
            if (larger == nullptr) {
                text.size = 0;
                break;
            }
            text.data = larger;
        }
        // A read that leaves room has met the end of the file.
        const size_t room = capacity - text.size;
        const ssize_t got = read_fully(fd, text.data + text.size, room);
        if (got < 0) {
            text.size = 0;
            break;
        }
        text.size += static_cast<size_t>(got);
        if (static_cast<size_t>(got) < room) {
            break;
        }
    }
    close(fd);
}

// Drive 0 is the default drive; the others count from 1 = A.
bool is_drive_c(uint8_t drive) { return drive == 0 || drive == drive_c + 1; }

} // namespace
} // namespace host

namespace dos {

uint8_t get_default_drive() { return host::drive_c; }

// C: is the only drive that holds a file system, so it stays the default whatever is asked.
uint8_t set_default_drive(uint8_t) { return host::logical_drives; }

bool get_current_directory(uint8_t drive, uint8_t (&buffer)[directory_buffer_size]) {
    if (!host::is_drive_c(drive)) {
        return false;
    }
    host::HeapText path;
    path.data = getcwd(nullptr, 0); // as long as the path is
    if (path.data == nullptr || path.data[0] != '/') {
        return false;
    }
    host::HeapText mountinfo;
    host::read_mountinfo(mountinfo);
    const size_t mount_point =
        host::mount_point_length(path.data, mountinfo.data ? mountinfo.data : "", mountinfo.size);
    return host::dos_directory(path.data, mount_point, buffer);
}

void get_disk_free_space(DiskFreeSpace& space) {
    struct statvfs sizes;
    if (statvfs(".", &sizes) != 0) {
        space = host::invalid_drive;
        return;
    }
    const uint64_t fragment = sizes.f_frsize != 0 ? sizes.f_frsize : sizes.f_bsize;
    space = host::dos_free_space(fragment, sizes.f_blocks, sizes.f_bavail);
}

uint8_t get_verify_flag() { return host::verify_setting; }

} // namespace dos
