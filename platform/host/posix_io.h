// Reads and writes of a descriptor that see a signal through: an interrupted call is made again.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace host {

// Reads until the buffer is full or the input ends: how many bytes it read, or -1 with errno set
// when a read fails.
ssize_t read_fully(int fd, void* buffer, size_t capacity);

// Writes all of data: 0, or the error that stopped it (EIO for a write that wrote nothing).
int write_fully(int fd, const void* data, size_t size);

} // namespace host
