// Page 2, first block: the logged drive, its current directory and its cluster figures.
#include "drive.h"
#include "console.h"
#include "sections.h"

namespace sysreport {
namespace {

PROGRAM_CONSTANT char drive_label[] = "Current logged drive is";
PROGRAM_CONSTANT char directory_label[] = "Current Directory is";
PROGRAM_CONSTANT char drive_count_label[] = "Number of logical drives found";
PROGRAM_CONSTANT char statistics_heading[] = "Logged Drive Statistics:\r\n";
PROGRAM_CONSTANT char available_label[] = "Number of available clusters";
PROGRAM_CONSTANT char total_label[] = "Number of clusters per drive";
PROGRAM_CONSTANT char sector_label[] = "Number of bytes per sector";
PROGRAM_CONSTANT char cluster_label[] = "Number of sectors per cluster";
PROGRAM_CONSTANT char used_label[] = "Bytes used on current drive";
PROGRAM_CONSTANT char remaining_label[] = "Bytes remaining on current drive";
PROGRAM_CONSTANT char capacity_label[] = "Bytes capacity of current drive";
PROGRAM_CONSTANT char verify_label[] = "Write verify for drive is";

// The free-space call's sectors per cluster for a drive it cannot read.
PROGRAM_CONSTANT uint16_t invalid_drive = 0xFFFF;

uint8_t logged_drive;
uint8_t directory_buffer[dos::directory_buffer_size];
// The logged drive's totals: report_disk_statistics fills them, and total_lines points into them.
DiskTotals disk_totals;

void report_logged_drive() {
    put_label(drive_label);
    logged_drive = dos::get_default_drive();
    put_char(static_cast<uint8_t>('A' + logged_drive));
    put_char(':');
    new_line();
}

// The path goes out byte by byte, so a '$' in it is written like any other character.
void report_current_directory() {
    put_label(directory_label);
    if (dos::get_current_directory(static_cast<uint8_t>(logged_drive + 1), directory_buffer)) {
        put_char('\\');
        put_asciz_line(directory_buffer, dos::directory_buffer_size);
    } else {
        put_text(something_wrong);
        new_line();
    }
}

// Selecting the drive that is already current changes nothing; only the drive count is wanted.
void report_drive_count() {
    put_label(drive_count_label);
    put_dec_byte(dos::set_default_drive(logged_drive));
    new_line();
}

void put_hex_line(SubItemLabel label, uint16_t value) {
    put_sub_item_label(label);
    put_hex_word_h(value);
    new_line();
}

struct TotalLine {
    SubItemLabel label;
    const WideValue* total;
};

PROGRAM_CONSTANT TotalLine total_lines[] = {
    {used_label, &disk_totals.bytes_used},
    {remaining_label, &disk_totals.bytes_remaining},
    {capacity_label, &disk_totals.bytes_capacity},
};

// A total of DOS's invalid-drive answer would be a figure of nothing: each line says so instead.
void report_disk_totals(bool valid) {
    for (unsigned i = 0; i < COUNT_OF(total_lines); ++i) {
        put_sub_item_label(total_lines[i].label);
        if (valid) {
            put_hex_wide_h(*total_lines[i].total);
        } else {
            put_text(something_wrong);
        }
        new_line();
    }
}

void report_disk_statistics() {
    put_text(statistics_heading);
    put_sub_item_label(available_label);
    dos::DiskFreeSpace space;
    dos::get_disk_free_space(space);
    compute_disk_totals(space, disk_totals);
    put_hex_word_h(space.available_clusters);
    new_line();
    put_hex_line(total_label, space.total_clusters);
    put_hex_line(sector_label, space.bytes_per_sector);
    put_hex_line(cluster_label, space.sectors_per_cluster);
    report_disk_totals(space.sectors_per_cluster != invalid_drive);
}

uint32_t product(uint16_t left, uint16_t right) { return static_cast<uint32_t>(left) * right; }

// A 32-bit cluster times a 16-bit count, as two 16-by-16-bit products, the second added one word
// higher. A 16-bit processor multiplies each of them in one instruction.
void multiply(WideValue& total, uint32_t cluster_bytes, uint16_t count) {
    const uint32_t low_product = product(static_cast<uint16_t>(cluster_bytes), count);
    const uint32_t high_product = product(static_cast<uint16_t>(cluster_bytes >> 16), count);
    const uint32_t middle = (low_product >> 16) + static_cast<uint16_t>(high_product);
    total.low = static_cast<uint16_t>(low_product);
    total.high = static_cast<uint16_t>(middle);
    total.above = static_cast<uint16_t>((high_product >> 16) + (middle >> 16));
}

void report_verify_flag() {
    put_sub_item_label(verify_label);
    put_on_off(dos::get_verify_flag());
}

} // namespace

void report_drive() {
    report_logged_drive();
    report_current_directory();
    report_drive_count();
    report_disk_statistics();
    report_verify_flag();
}

// The cluster keeps its whole size: a 64 KiB cluster would be 0 in 16 bits and every total with it.
// More free clusters than clusters in all wraps the used count in 16 bits.
void compute_disk_totals(const dos::DiskFreeSpace& space, DiskTotals& totals) {
    const uint16_t used_clusters =
        static_cast<uint16_t>(space.total_clusters - space.available_clusters);
    const uint32_t cluster_bytes = product(space.sectors_per_cluster, space.bytes_per_sector);
    multiply(totals.bytes_remaining, cluster_bytes, space.available_clusters);
    multiply(totals.bytes_capacity, cluster_bytes, space.total_clusters);
    multiply(totals.bytes_used, cluster_bytes, used_clusters);
}

} // namespace sysreport
