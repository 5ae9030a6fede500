/*
 * Checks how a Linux path and file system size are turned into what DOS programs expect. A path is
 * first split at its mount point, found in mountinfo text, and the part below it becomes a DOS
 * directory; block counts become clusters and sectors that fit 16-bit fields. The inputs are fixed
 * text and numbers, so the results do not depend on the mounts or disks of the machine running the
 * tests.
 */
#include "file_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// The mount point as text: the leading part of the path that the machine takes for it.
std::string mount_point_of(const std::string& path, const std::string& mountinfo) {
    return path.substr(0,
                       host::mount_point_length(path.c_str(), mountinfo.data(), mountinfo.size()));
}

// The directory as DOS gives it, for a path below the given mount point.
std::optional<std::string> dos_directory(const std::string& path, const std::string& mount_point) {
    EXPECT_EQ(path.compare(0, mount_point.size(), mount_point), 0) << path;
    uint8_t directory[dos::directory_buffer_size];
    // The nonzero fill exposes bytes that dos_directory leaves unwritten: they would fail the
    // check for zeros below.
    std::memset(directory, 0xAA, sizeof directory);
    if (!host::dos_directory(path.c_str(), mount_point.size(), directory)) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(directory);
    const size_t length = strnlen(text, sizeof directory);
    EXPECT_LT(length, sizeof directory) << "no NUL";
    // DOS's buffer is cleared past the NUL.
    for (size_t i = length; i < sizeof directory; ++i) {
        EXPECT_EQ(directory[i], 0) << path << " at " << i;
    }
    return std::string(text, length);
}

// The fifth field is the mount point, the fourth the root within the file system, so /sub must not
// be taken for a mount. A space is written as \040, and the last line has no fields to use and
// must be passed over.
const std::string mountinfo = "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                              "40 28 0:30 / /work rw,relatime - ext4 /dev/vdb rw\n"
                              "41 40 0:31 / /work/my\\040disk rw,relatime - tmpfs tmpfs rw\n"
                              "42 28 0:32 /sub /workspace rw,relatime - ext4 /dev/vdc rw\n"
                              "garbage\n";

TEST(FileSystem, MountPointIsTheLongestOneHoldingThePath) {
    struct Case {
        const char* path;
        const char* mount_point;
    };
    // A mount point holds a path only if it ends where a path component ends: /work is a prefix of
    // /workshop/x but does not hold it. For the escaped entry the length counts characters of the
    // path, 13 for "/work/my disk", not the 16 of the mountinfo text.
    for (const Case& c : {Case{"/", "/"},
                          {"/home/user", "/"},
                          {"/work", "/work"},
                          {"/work/src/a", "/work"},
                          {"/workshop/x", "/"},
                          {"/workspace/x", "/workspace"},
                          {"/work/my disk/a", "/work/my disk"},
                          {"/work/my diskette", "/work"}}) {
        EXPECT_EQ(mount_point_of(c.path, mountinfo), c.mount_point) << c.path;
    }
    EXPECT_EQ(mount_point_of("/work/a", ""), "/");
    // A chroot lists only the mounts below its root, none for the root itself.
    const std::string chroot = "67 47 254:0 /usr /usr rw - ext4 /dev/vda rw\n"
                               "69 47 0:6 / /dev rw - devtmpfs devtmpfs rw\n";
    EXPECT_EQ(mount_point_of("/tmp/x", chroot), "/");
    EXPECT_EQ(mount_point_of("/usr/lib", chroot), "/usr");
}

TEST(FileSystem, DirectoryBelowTheMountPointInDosForm) {
    EXPECT_EQ(dos_directory("/work", "/work"), "");
    EXPECT_EQ(dos_directory("/", "/"), "");
    EXPECT_EQ(dos_directory("/work/src/a$b", "/work"), "src\\a$b");
    EXPECT_EQ(dos_directory("/home/user", "/"), "home\\user");

    // 63 characters are the most accepted, without a leading backslash. One more is refused rather
    // than cut short, and separators count too: 31 + 1 + 32 = 64 in the last case.
    const std::string fits(63, 'x');
    EXPECT_EQ(dos_directory("/m/" + fits, "/m"), fits);
    EXPECT_EQ(dos_directory("/m/" + fits + "y", "/m"), std::nullopt);
    EXPECT_EQ(dos_directory("/m/" + std::string(31, 'a') + "/" + std::string(32, 'b'), "/m"),
              std::nullopt);
}

TEST(FileSystem, FreeSpaceAsDosGivesIt) {
    struct Case {
        const char* name;
        uint64_t fragment, blocks, available;
        // Listed in the rows below as sectors per cluster, available clusters, bytes per sector,
        // total clusters.
        dos::DiskFreeSpace expected;
    };
    // The cluster starts at the fragment size, or 512 bytes if that is larger, and doubles until
    // the total fits 65535. With 1 KiB blocks, 200000 become 100000, then 50000 clusters of 4 KiB,
    // which is 8 sectors of 512, and the 100000 available become 25000. Divisions round down, so
    // one free 4 KiB block in 1 GiB clusters gives 0 available.
    const Case cases[] = {
        {"small, 4 KiB blocks", 4096, 1000, 250, {8, 250, 512, 1000}},
        {"1 KiB blocks, doubled until it fits", 1024, 200000, 100000, {8, 25000, 512, 50000}},
        {"exactly 65535 clusters", 512, 0xFFFF, 1, {1, 1, 512, 0xFFFF}},
        {"fragments below a sector", 256, 100, 50, {1, 25, 512, 50}},
        {"64 KiB fragments: a cluster of 128 sectors", 65536, 100, 10, {128, 10, 512, 100}},
        // 250 GB, 70% used: 4 MiB clusters, and capacity, used and free true to within one.
        {"250 GB, 70% used", 4096, 61'035'156, 18'310'546, {0x2000, 17'881, 512, 59'604}},
        // 4 TiB: 32768 sectors per cluster is the most that 16 bits hold; the sector grows next.
        {"4 TiB, half free", 4096, 1ull << 30, 1ull << 29, {0x8000, 16'384, 4096, 32'768}},
        {"65535 clusters of 1 GiB, the most there can be",
         4096,
         65'535ull << 18,
         1,
         {0x8000, 0, 0x8000, 0xFFFF}},
        {"128 TiB: clamped to 65535 clusters of 1 GiB",
         4096,
         1ull << 35,
         1ull << 34,
         {0x8000, 0xFFFF, 0x8000, 0xFFFF}},
        {"128 TiB, 1 GiB free", 4096, 1ull << 35, 1ull << 18, {0x8000, 1, 0x8000, 0xFFFF}},
        {"empty", 4096, 0, 0, {8, 0, 512, 0}},
    };
    for (const Case& c : cases) {
        const dos::DiskFreeSpace got = host::dos_free_space(c.fragment, c.blocks, c.available);
        EXPECT_EQ(got.sectors_per_cluster, c.expected.sectors_per_cluster) << c.name;
        EXPECT_EQ(got.available_clusters, c.expected.available_clusters) << c.name;
        EXPECT_EQ(got.bytes_per_sector, c.expected.bytes_per_sector) << c.name;
        EXPECT_EQ(got.total_clusters, c.expected.total_clusters) << c.name;
    }
}

} // namespace
