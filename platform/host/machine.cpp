#include "machine.h"
#include "bios_state.h"
#include "standard_streams.h"

#include "dos_services.h"
#include "dos_values.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

address_space::Memory machine_memory;
uint16_t program_segment = 0;
bool lasting_words_loaded = false;

struct VectorSetting {
    uint8_t number;
    dos::FarAddress address;
};

// Where the handlers of a DOS 5 machine with COMMAND.COM as parent lie. 22h to 24h are set by
// the parent shell and copied into the program segment prefix at load.
constexpr dos::FarAddress bios_iret = {0xFF53, 0xF000};
constexpr VectorSetting dos_vectors[] = {
    {0x20, {0x1094, 0x0116}}, {0x21, {0x109E, 0x0116}}, {0x22, {0x0312, 0x0A0B}},
    {0x23, {0x012E, 0x0A0B}}, {0x24, {0x013C, 0x0A0B}}, {0x27, {0x10A8, 0x0116}},
};
constexpr uint16_t parent_psp_segment = 0x0A0B;
constexpr uint16_t bytes_available = 0xFEF0;

// The whole table is filled with the default first, then the DOS handlers overwrite their own
// entries, so the order of the loops matters. A vector takes four bytes in segment 0: 21h lies at
// 0084h.
void set_interrupt_vectors() {
    for (unsigned number = 0; number < 256; ++number) {
        machine_memory.write_far_address(0, static_cast<uint16_t>(number * 4), bios_iret);
    }
    for (const VectorSetting& vector : dos_vectors) {
        machine_memory.write_far_address(0, static_cast<uint16_t>(vector.number * 4),
                                         vector.address);
    }
}

void set_bios_data_area() {
    machine_memory.write_word(dos::bios_data_segment, 0x0008, 0x0378); // LPT1
    machine_memory.write_word(dos::bios_data_segment, 0x0010, 0x4427); // equipment list
    machine_memory.write_word(dos::bios_data_segment, 0x0013, 640);    // KiB of conventional memory
    // The rows of the screen less one, as a VGA BIOS keeps them; a byte holds at most 256 rows.
    machine_memory.write_byte(dos::bios_data_segment, dos::bios_screen_rows_less_one,
                              static_cast<uint8_t>(std::min(host::screen_rows(), 256u) - 1));
    // The columns of the screen, as every PC BIOS keeps them; the report counts its rows by them.
    machine_memory.write_word(dos::bios_data_segment, dos::bios_screen_columns,
                              static_cast<uint16_t>(std::min(host::screen_columns(), 0xFFFFu)));
}

// Rounds up to whole 16-byte paragraphs: 16 bytes take 1, 17 take 2.
uint16_t paragraphs(size_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }

void set_program_segment_prefix(uint16_t psp, uint16_t environment) {
    constexpr uint8_t int20[] = {0xCD, 0x20};
    machine_memory.write_bytes(psp, 0x0000, int20, sizeof int20);
    machine_memory.write_word(psp, 0x0002, top_of_memory_segment);
    machine_memory.write_byte(psp, 0x0005, 0x9A); // CP/M-style far call; its offset is 0006h
    machine_memory.write_word(psp, dos::psp_bytes_available, bytes_available);
    machine_memory.write_word(psp, 0x0008, 0xF01D);
    constexpr uint16_t handler_fields[] = {dos::psp_terminate_address, dos::psp_control_c_address,
                                           dos::psp_critical_error_address};
    for (uint16_t field = 0; field < 3; ++field) {
        const auto vector = static_cast<uint16_t>((0x22 + field) * 4);
        machine_memory.write_far_address(psp, handler_fields[field],
                                         machine_memory.read_far_address(0, vector));
    }
    machine_memory.write_word(psp, 0x0016, parent_psp_segment);
    machine_memory.write_word(psp, dos::psp_environment_segment, environment);
    constexpr uint8_t int21_retf[] = {0xCD, 0x21, 0xCB};
    machine_memory.write_bytes(psp, 0x0050, int21_retf, sizeof int21_retf);
    machine_memory.write_byte(psp, dos::psp_tail, 0x0D); // empty command tail
}

struct ProgramPath {
    char text[longest_program_path + 1];
};

// Makes the path from the host program's name, cut to 8 characters: "/usr/bin/calculator" becomes
// "C:\CALCULAT.COM", 15 characters. argv0 must not be null.
ProgramPath dos_program_path(const char* argv0) {
    ProgramPath path = {"C:\\"};
    size_t length = std::strlen(path.text);
    const char* base = base_name(argv0);
    for (size_t i = 0; base[i] != '\0' && i < 8; ++i) {
        path.text[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[i])));
    }
    std::memcpy(path.text + length, ".COM", sizeof ".COM");
    return path;
}

EnvironmentBlock environment_block;

} // namespace

// The result points into path and lives as long as it does; a path ending in a slash gives an
// empty name.
const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

address_space::Memory& memory() { return machine_memory; }

// Writes the strings with their NULs, a NUL to close the list, the word 1, and the program path
// with its NUL. With "A=1" and a 15-character path that is 4 + 1 + 2 + 16 = 23 bytes.
void build_environment_block(const char* const* environment, const char* program_path,
                             EnvironmentBlock& block) {
    size_t size = 0;
    // A null environment counts as an empty one.
    for (const char* const* entry = environment; entry && *entry; ++entry) {
        const size_t length = std::strlen(*entry);
        // An empty string would end the list early; the closing NUL must still fit.
        if (length == 0 || size + length + 1 + 1 > environment_limit) {
            // An entry that does not fit is left out whole rather than cut, and later, shorter
            // ones may still go in.
            continue;
        }
        std::memcpy(block.bytes + size, *entry, length + 1);
        size += length + 1;
    }
    // An empty list is written as two NULs, this one and the closing one.
    if (size == 0) {
        block.bytes[size++] = 0;
    }
    block.bytes[size++] = 0;
    block.bytes[size++] = 1;
    block.bytes[size++] = 0;
    // environment_limit covers the strings and their closing NUL but not what follows, so the
    // block needs room beyond it for the word, the longest path and a NUL.
    const size_t path_length = strnlen(program_path, longest_program_path);
    std::memcpy(block.bytes + size, program_path, path_length);
    size += path_length;
    block.bytes[size++] = 0;
    block.size = size;
}

void boot(const char* const* environment, const char* argv0) {
    machine_memory.clear();
    set_interrupt_vectors();
    set_bios_data_area();

    // The path is a temporary that lasts until this statement ends, which is enough because its
    // text is copied into the block.
    build_environment_block(environment, dos_program_path(argv0).text, environment_block);
    machine_memory.write_bytes(environment_segment, 0, environment_block.bytes,
                               static_cast<uint32_t>(environment_block.size));
    // One paragraph of memory control block lies between the environment and the program.
    program_segment =
        static_cast<uint16_t>(environment_segment + paragraphs(environment_block.size) + 1);
    // For a block of 23 bytes, 2 paragraphs plus 1 put the program 3 segments above the
    // environment.
    set_program_segment_prefix(program_segment, environment_segment);
    machine_memory.set_program_segment(program_segment);
}

namespace {

// Calls visit with each lasting word's index and its offset in the BIOS data area.
template <typename Visit> void for_each_lasting_word(Visit visit) {
    size_t index = 0;
    for (const LastingArea& area : lasting_areas) {
        for (uint16_t word = 0; word < area.word_count; ++word) {
            visit(index++, static_cast<uint16_t>(area.offset + 2 * word));
        }
    }
}

// Tells whether the byte at segment:offset lies in one of the BIOS data area's lasting areas.
bool is_lasting_byte(uint16_t segment, uint16_t offset) {
    const uint32_t linear = address_space::linear_address(segment, offset);
    const uint32_t base = address_space::linear_address(dos::bios_data_segment, 0);
    for (const LastingArea& area : lasting_areas) {
        if (linear >= base + area.offset && linear < base + area.offset + 2u * area.word_count) {
            return true;
        }
    }
    return false;
}

// The state file is read, and locked, only by a program that touches a lasting word.
void touch(uint16_t segment, uint16_t offset) {
    if (!lasting_words_loaded && (is_lasting_byte(segment, offset) ||
                                  is_lasting_byte(segment, static_cast<uint16_t>(offset + 1)))) {
        lasting_words_loaded = true;
        uint16_t words[lasting_word_count];
        load_lasting_words(words);
        for_each_lasting_word([&words](size_t index, uint16_t word_offset) {
            machine_memory.write_word(dos::bios_data_segment, word_offset, words[index]);
        });
    }
}

} // namespace

// The lasting words are stored first, so no output claims a change that could not be kept.
[[noreturn]] void shut_down(uint8_t return_code) {
    if (lasting_words_loaded) {
        uint16_t words[lasting_word_count];
        for_each_lasting_word([&words](size_t index, uint16_t offset) {
            words[index] = machine_memory.read_word(dos::bios_data_segment, offset);
        });
        store_lasting_words(words);
    }
    flush_standard_output();
    std::exit(return_code);
}

} // namespace host

namespace dos {

uint16_t entry_psp_segment() { return host::program_segment; }

uint8_t peek_byte(uint16_t segment, uint16_t offset) {
    host::touch(segment, offset);
    return host::memory().read_byte(segment, offset);
}

uint16_t peek_word(uint16_t segment, uint16_t offset) {
    host::touch(segment, offset);
    return host::memory().read_word(segment, offset);
}

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    // Must come before the write: a load afterwards could replace the new value with the stored
    // one.
    host::touch(segment, offset);
    host::memory().write_word(segment, offset, value);
}

FarAddress far_address_of(const void* object, uint16_t size) {
    return host::memory().map_object(object, size);
}

// Needs no touch: the table ends at linear address 03FFh, just below the BIOS data area.
FarAddress get_interrupt_vector(uint8_t number) {
    return host::memory().read_far_address(0, static_cast<uint16_t>(number * 4));
}

void end_program(uint8_t return_code) { host::shut_down(return_code); }
void terminate_program() { host::shut_down(0); }

} // namespace dos
