/*
 * Repeats POSIX read and write until the whole transfer is done, adding up short counts and
 * retrying calls that a signal interrupted.
 */
#include "posix_io.h"

#include <cerrno>
#include <unistd.h>

namespace host {

ssize_t read_fully(int fd, void* buffer, size_t capacity) {
    char* const bytes = static_cast<char*>(buffer);
    size_t size = 0;
    while (size < capacity) {
        const ssize_t got = read(fd, bytes + size, capacity - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Bytes that arrived before the error are not reported; errno still holds read's
            // reason.
            return -1;
        }
        if (got == 0) {
            break;
        }
        size += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(size);
}

int write_fully(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero return sets no errno and could repeat forever, so it ends the loop as EIO.
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

} // namespace host
