// Drive C: of the simulated machine is the host file system that holds the working directory,
// rooted at its mount point. These are the pure parts: no system calls.
#pragma once

#include "dos_services.h"

#include <cstddef>
#include <cstdint>

namespace host {

// The mount point in mountinfo text (the format of /proc/self/mountinfo) that holds an absolute
// path. It is the longest mount point that is the path itself or one of its ancestors, or "/"
// when none is. It is a leading part of the path, so the answer is its length.
size_t mount_point_length(const char* path, const char* mountinfo, size_t mountinfo_size);

// The path below its mount point (the path's first mount_point_length bytes) as DOS writes a
// current directory: no drive, no leading backslash, backslashes between names, NUL-terminated.
// False when it does not fit DOS's 64 bytes with its NUL.
bool dos_directory(const char* path, size_t mount_point_length,
                   uint8_t (&directory)[dos::directory_buffer_size]);

// The free-space call counts in 16-bit registers: at most 65535 clusters, and sectors per
// cluster and bytes per sector each a power of two no larger than 32768.
inline constexpr uint16_t dos_sector_bytes = 512;
inline constexpr uint64_t largest_power_of_two = 0x8000;
inline constexpr uint64_t most_clusters = 0xFFFF;

// The sizes of a file system (statvfs's fragment size, blocks, and blocks available to users) as
// the free-space call answers them, true to within a cluster. The cluster starts as one 512-byte
// sector. It doubles, sectors per cluster first and then bytes per sector, until it holds a
// fragment and the drive fits in 65535 clusters. A drive larger than 65535 clusters of 1 GiB
// (32768 sectors of 32768 bytes) is clamped to that size, and its free clusters too.
dos::DiskFreeSpace dos_free_space(uint64_t fragment_bytes, uint64_t blocks,
                                  uint64_t available_blocks);

} // namespace host
