// Page 2, first block: the logged drive, its current directory and its cluster figures.
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

constexpr Label drive_label = "Current logged drive is                : $";
constexpr Label directory_label = "Current Directory is                   : $";
constexpr Label drive_count_label = "Number of logical drives found         : $";
constexpr Text statistics_heading = "Logged Drive Statistics:\r\n$";
constexpr Label available_label = "       Number of available clusters    : $";
constexpr Label total_label = "       Number of clusters per drive    : $";
constexpr Label sector_label = "       Number of bytes per sector      : $";
constexpr Label cluster_label = "       Number of sectors per cluster   : $";
constexpr Label used_label = "       Bytes used on current drive     : $";
constexpr Label remaining_label = "       Bytes remaining on current drive: $";
constexpr Label capacity_label = "       Bytes capacity of current drive : $";
constexpr Label verify_label = "       Write verify for drive is       : $";

uint8_t logged_drive;
uint8_t directory_buffer[dos::directory_buffer_size];

void report_logged_drive() {
    put_text(drive_label);
    logged_drive = dos::get_default_drive();
    put_char(static_cast<uint8_t>('A' + logged_drive));
    put_char(':');
    new_line();
}

// The path goes out byte by byte, so a '$' in it is written like any other character; it ends at
// its NUL or at the end of the buffer, whichever comes first.
void report_current_directory() {
    put_text(directory_label);
    if (dos::get_current_directory(static_cast<uint8_t>(logged_drive + 1), directory_buffer)) {
        put_char('\\');
        for (uint8_t byte : directory_buffer) {
            if (byte == 0) {
                break;
            }
            put_char(byte);
        }
    } else {
        put_text(something_wrong);
    }
    new_line();
}

// Selecting the drive that is already current changes nothing; only the drive count is wanted.
void report_drive_count() {
    put_text(drive_count_label);
    put_dec_byte(dos::set_default_drive(logged_drive));
    new_line();
}

void put_hex_line(const Label& label, uint16_t value) {
    put_text(label);
    put_hex_value(value);
    new_line();
}

void put_total_line(const Label& label, uint64_t value) {
    put_text(label);
    put_wide_value(value);
    new_line();
}

void report_disk_statistics() {
    put_text(statistics_heading);
    put_text(available_label);
    const dos::DiskFreeSpace space = dos::get_disk_free_space();
    compute_disk_totals(space);
    put_hex_value(space.available_clusters);
    new_line();
    put_hex_line(total_label, space.total_clusters);
    put_hex_line(sector_label, space.bytes_per_sector);
    put_hex_line(cluster_label, space.sectors_per_cluster);
    put_total_line(used_label, disk_totals.bytes_used);
    put_total_line(remaining_label, disk_totals.bytes_remaining);
    put_total_line(capacity_label, disk_totals.bytes_capacity);
}

void report_verify_flag() {
    put_text(verify_label);
    put_on_off(dos::get_verify_flag());
}

} // namespace

DiskTotals disk_totals;

void report_drive() {
    report_logged_drive();
    report_current_directory();
    report_drive_count();
    report_disk_statistics();
    report_verify_flag();
}

// The cluster keeps its whole size: a 64 KiB cluster would be 0 in 16 bits and every total with it.
// More free clusters than clusters in all wraps the used count in 16 bits.
void compute_disk_totals(const dos::DiskFreeSpace& space) {
    const auto used_clusters =
        static_cast<uint16_t>(space.total_clusters - space.available_clusters);
    const uint32_t cluster_bytes = uint32_t{space.sectors_per_cluster} * space.bytes_per_sector;
    disk_totals.bytes_remaining = uint64_t{cluster_bytes} * space.available_clusters;
    disk_totals.bytes_capacity = uint64_t{cluster_bytes} * space.total_clusters;
    disk_totals.bytes_used = uint64_t{cluster_bytes} * used_clusters;
}

} // namespace sysreport
