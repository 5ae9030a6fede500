/*
 * Computes what DOS reports about drive C: from plain values handed in by the caller: the length
 * of the mount point, the directory below it, and the drive's size in clusters. The mount point's
 * length is found first, because dos_directory takes it to know where the drive's root ends within
 * the path. The free-space sizes are worked out independently of both. No state is kept.
 */
#include "file_system.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

bool is_field_separator(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

// How much of the path a mount point (a mountinfo field, which writes space, tab, newline and
// backslash as a backslash and three octal digits) covers when it holds the path; 0 when not.
size_t covered_length(const char* path, size_t path_length, const char* field, size_t size) {
    size_t matched = 0;
    for (size_t i = 0; i < size; ++i) {
        char byte = field[i];
        // The three digits must lie inside the field, or the backslash is taken literally. "\040"
        // gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (byte == '\\' && i + 3 < size && is_octal_digit(field[i + 1]) &&
            is_octal_digit(field[i + 2]) && is_octal_digit(field[i + 3])) {
            byte = static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        }
        if (matched == path_length || path[matched] != byte) {
            return 0;
        }
        ++matched;
    }
    if (matched == 1 && path[0] == '/') {
        return 1; // the root holds every path
    }
    // A match must end at a name boundary: "/home" covers "/home/user", but in "/homework" the
    // next byte is 'w', so it gives 0. The root needs its own case above because its slash is
    // already matched and a name follows it.
    return matched > 0 && (matched == path_length || path[matched] == '/') ? matched : 0;
}

} // namespace

size_t mount_point_length(const char* path, const char* mountinfo, size_t mountinfo_size) {
    const size_t path_length = std::strlen(path);
    // Starting at 1 makes "/" the answer when the text is empty or no line matches.
    size_t best = 1;
    const char* const end = mountinfo + mountinfo_size;
    for (const char* line = mountinfo; line < end;) {
        const char* line_end = std::find(line, end, '\n');
        // Fields: mount id, parent id, device, root, mount point, ...
        const char* field = line;
        const char* field_end = line;
        int fields = 0;
        for (; fields < 5; ++fields) {
            field = std::find_if_not(field_end, line_end, is_field_separator);
            if (field == line_end) {
                break;
            }
            field_end = std::find_if(field, line_end, is_field_separator);
        }
        // A line with fewer than five fields is skipped; otherwise field and field_end still bound
        // the fifth, the mount point.
        if (fields == 5) {
            best = std::max(best, covered_length(path, path_length, field,
                                                 static_cast<size_t>(field_end - field)));
        }
        line = line_end == end ? end : line_end + 1;
    }
    return best;
}

bool dos_directory(const char* path, size_t mount_point_length,
                   uint8_t (&directory)[dos::directory_buffer_size]) {
    const char* below = path + mount_point_length;
    // A mount point such as "/home" leaves "/user", whose slash must go; the root's own slash is
    // already passed. At the mount point itself nothing is left, which gives an empty directory,
    // the DOS root.
    while (*below == '/') {
        ++below;
    }
    const size_t length = std::strlen(below);
    if (length + 1 > dos::directory_buffer_size) {
        return false;
    }
    // Clearing the whole buffer also supplies the NUL. The length test comes earlier, so a false
    // answer leaves the buffer untouched.
    std::memset(directory, 0, sizeof directory);
    for (size_t i = 0; i < length; ++i) {
        directory[i] = static_cast<uint8_t>(below[i] == '/' ? '\\' : below[i]);
    }
    return true;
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
    // With 4096-byte fragments and 100 GiB in all, doubling stops at 4096 sectors of 512 bytes:
    // clusters of 2 MiB, 51200 of them, where 1 MiB would have needed 102400.
    while (too_small() && sectors < largest_power_of_two) {
        sectors *= 2;
    }
    // Reached with work to do only once sectors stands at 32768, that is, when clusters of 16 MiB
    // are still too small.
    while (too_small() && sector_bytes < largest_power_of_two) {
        sector_bytes *= 2;
    }
    const uint64_t cluster = sectors * sector_bytes;
    // These limits keep both counts within 16 bits for the casts below, and free clusters never
    // exceed the total.
    const uint64_t total_clusters = std::min(total_bytes / cluster, most_clusters);
    const uint64_t free_clusters = std::min(free_bytes / cluster, total_clusters);
    return {static_cast<uint16_t>(sectors), static_cast<uint16_t>(free_clusters),
            static_cast<uint16_t>(sector_bytes), static_cast<uint16_t>(total_clusters)};
}

} // namespace host
