// Drive C: of the simulated machine: the host file system holding the working directory.
#include "file_system.h"
#include "machine.h"

#include "dos_services.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace host {
namespace {

// The invalid-drive answer of the free-space call; the three values DOS leaves alone read 0 here.
constexpr dos::DiskFreeSpace invalid_drive = {0xFFFF, 0, 0, 0};

std::optional<std::string> working_directory() {
    std::string path(4096, '\0');
    while (getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
}

std::string read_mountinfo() {
    std::ifstream file("/proc/self/mountinfo");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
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
    const std::optional<std::string> path = host::working_directory();
    if (!path || path->empty() || (*path)[0] != '/') {
        return false;
    }
    const std::optional<std::string> directory =
        host::dos_directory(*path, host::mount_point_of(*path, host::read_mountinfo()));
    if (!directory) {
        return false;
    }
    std::memset(buffer, 0, directory_buffer_size);
    std::memcpy(buffer, directory->data(), directory->size());
    return true;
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
