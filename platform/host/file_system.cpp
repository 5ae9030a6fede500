#include "file_system.h"

#include <algorithm>
#include <sstream>

namespace host {
namespace {

// mountinfo writes space, tab, newline and backslash in a path as three octal digits.
std::string unescape_mountinfo(const std::string& field) {
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        field.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            path += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

bool holds(const std::string& mount_point, const std::string& path) {
    if (mount_point == "/") {
        return true;
    }
    return path.compare(0, mount_point.size(), mount_point) == 0 &&
           (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

} // namespace

std::string mount_point_of(const std::string& path, const std::string& mountinfo) {
    std::string best = "/";
    std::istringstream lines(mountinfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, field;
        if (!(fields >> id >> parent >> device >> root >> field)) {
            continue;
        }
        const std::string mount_point = unescape_mountinfo(field);
        if (holds(mount_point, path) && mount_point.size() > best.size()) {
            best = mount_point;
        }
    }
    return best;
}

std::optional<std::string> dos_directory(const std::string& path, const std::string& mount_point) {
    std::string below = mount_point == "/" ? path : path.substr(mount_point.size());
    below.erase(0, below.find_first_not_of('/'));
    std::replace(below.begin(), below.end(), '/', '\\');
    if (below.size() + 1 > dos::directory_buffer_size) {
        return std::nullopt;
    }
    return below;
}

dos::DiskFreeSpace dos_free_space(uint64_t fragment_bytes, uint64_t blocks,
                                  uint64_t available_blocks) {
    const uint64_t total_bytes = blocks * fragment_bytes;
    const uint64_t free_bytes = std::min(available_blocks, blocks) * fragment_bytes;
    uint64_t sectors = 1;
    uint64_t sector_bytes = dos_sector_bytes;
    const auto too_small = [&] {
        const uint64_t cluster = sectors * sector_bytes;
        return cluster < fragment_bytes || total_bytes / cluster > most_clusters;
    };
    while (too_small() && sectors < largest_power_of_two) {
        sectors *= 2;
    }
    while (too_small() && sector_bytes < largest_power_of_two) {
        sector_bytes *= 2;
    }
    const uint64_t cluster = sectors * sector_bytes;
    const uint64_t total_clusters = std::min(total_bytes / cluster, most_clusters);
    const uint64_t free_clusters = std::min(free_bytes / cluster, total_clusters);
    return {static_cast<uint16_t>(sectors), static_cast<uint16_t>(free_clusters),
            static_cast<uint16_t>(sector_bytes), static_cast<uint16_t>(total_clusters)};
}

} // namespace host
