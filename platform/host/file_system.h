// Drive C: of the simulated machine is the host file system that holds the working directory,
// rooted at its mount point. These are the pure parts: no system calls.
#pragma once

#include "dos_services.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The mount point in mountinfo text (the format of /proc/self/mountinfo) that holds an absolute
// path: the longest one that is the path itself or one of its ancestors. "/" when none is.
std::string mount_point_of(const std::string& path, const std::string& mountinfo);

// The path below the mount point as DOS writes a current directory: no drive, no leading
// backslash, backslashes between names. Nothing when it does not fit DOS's 64 bytes with its NUL.
std::optional<std::string> dos_directory(const std::string& path, const std::string& mount_point);

// DOS keeps sectors of 512 bytes and clusters of at most 64 sectors, with 16-bit counts.
inline constexpr uint16_t dos_sector_bytes = 512;
inline constexpr uint16_t largest_cluster_sectors = 64;

// Sizes of a file system (statvfs's fragment size, blocks and blocks available to users) as the
// free-space call answers them. The cluster is the fragment size, grown by doubling until the
// drive fits in 65535 clusters; a drive too large even for 32 KiB clusters is clamped, as later
// DOS versions clamp large drives, to 65535 clusters of 32 KiB (2 GiB less 32 KiB), its free
// clusters to no more than that.
dos::DiskFreeSpace dos_free_space(uint64_t fragment_bytes, uint64_t blocks,
                                  uint64_t available_blocks);

} // namespace host
