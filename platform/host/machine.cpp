#include "machine.h"

#include "dos_services.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

sim::Memory machine_memory;
uint16_t program_segment = 0;
std::string name = "dos";
bool persistent_area_loaded = false;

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
    machine_memory.write_word(bios_data_segment, 0x0008, 0x0378); // LPT1
    machine_memory.write_word(bios_data_segment, 0x0010, 0x4427); // equipment list
    machine_memory.write_word(bios_data_segment, 0x0013, 640);    // KiB of conventional memory
}

uint16_t paragraphs(size_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }

void set_program_segment_prefix(uint16_t psp, uint16_t environment) {
    constexpr uint8_t int20[] = {0xCD, 0x20};
    machine_memory.write_bytes(psp, 0x0000, int20, sizeof int20);
    machine_memory.write_word(psp, 0x0002, top_of_memory_segment);
    machine_memory.write_byte(psp, 0x0005, 0x9A); // CP/M-style far call; its offset is 0006h
    machine_memory.write_word(psp, 0x0006, bytes_available);
    machine_memory.write_word(psp, 0x0008, 0xF01D);
    for (uint16_t field = 0; field < 3; ++field) {
        const auto vector = static_cast<uint16_t>((0x22 + field) * 4);
        machine_memory.write_far_address(psp, static_cast<uint16_t>(0x000A + field * 4),
                                         machine_memory.read_far_address(0, vector));
    }
    machine_memory.write_word(psp, 0x0016, parent_psp_segment);
    machine_memory.write_word(psp, 0x002C, environment);
    constexpr uint8_t int21_retf[] = {0xCD, 0x21, 0xCB};
    machine_memory.write_bytes(psp, 0x0050, int21_retf, sizeof int21_retf);
    machine_memory.write_byte(psp, 0x0081, 0x0D); // empty command tail
}

std::string dos_program_path(const char* argv0) {
    const char* base = std::strrchr(argv0, '/');
    base = base ? base + 1 : argv0;
    std::string path = "C:\\";
    for (size_t i = 0; base[i] != '\0' && i < 8; ++i) {
        path += static_cast<char>(std::toupper(static_cast<unsigned char>(base[i])));
    }
    return path + ".COM";
}

} // namespace

sim::Memory& memory() { return machine_memory; }
uint16_t psp_segment() { return program_segment; }
const char* program_name() { return name.c_str(); }

std::vector<uint8_t> build_environment_block(const char* const* environment,
                                             const std::string& program_path) {
    std::vector<uint8_t> block;
    for (const char* const* entry = environment; entry && *entry; ++entry) {
        const size_t length = std::strlen(*entry);
        // An empty string would end the list early; the closing NUL must still fit.
        if (length == 0 || block.size() + length + 1 + 1 > environment_limit) {
            continue;
        }
        block.insert(block.end(), *entry, *entry + length + 1);
    }
    if (block.empty()) {
        block.push_back(0);
    }
    block.push_back(0);
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), program_path.begin(), program_path.end());
    block.push_back(0);
    return block;
}

void boot(const char* const* environment, const char* argv0) {
    const char* base = std::strrchr(argv0, '/');
    name = base ? base + 1 : argv0;

    machine_memory.clear();
    set_interrupt_vectors();
    set_bios_data_area();

    const std::vector<uint8_t> block =
        build_environment_block(environment, dos_program_path(argv0));
    machine_memory.write_bytes(environment_segment, 0, block.data(),
                               static_cast<uint32_t>(block.size()));
    // One paragraph of memory control block lies between the environment and the program.
    program_segment = static_cast<uint16_t>(environment_segment + paragraphs(block.size()) + 1);
    set_program_segment_prefix(program_segment, environment_segment);
    machine_memory.set_program_segment(program_segment);
}

bool is_persistent_bios_word(uint16_t segment, uint16_t offset) {
    const uint32_t linear = sim::linear_address(segment, offset);
    const uint32_t base = sim::linear_address(bios_data_segment, 0);
    return (linear >= base && linear < base + 4) || (linear >= base + 0xF0 && linear < base + 0xF4);
}

// The lasting words are stored first, so no output claims a change that could not be kept.
[[noreturn]] void shut_down(uint8_t return_code) {
    if (persistent_area_loaded) {
        store_persistent_bios_area();
    }
    flush_console();
    std::exit(return_code);
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
    std::_Exit(1);
}

namespace {
void touch(uint16_t segment, uint16_t offset) {
    if (!persistent_area_loaded &&
        (is_persistent_bios_word(segment, offset) ||
         is_persistent_bios_word(segment, static_cast<uint16_t>(offset + 1)))) {
        persistent_area_loaded = true;
        load_persistent_bios_area();
    }
}
} // namespace

} // namespace host

namespace dos {

uint16_t entry_psp_segment() { return host::psp_segment(); }

uint8_t peek_byte(uint16_t segment, uint16_t offset) {
    host::touch(segment, offset);
    return host::memory().read_byte(segment, offset);
}

uint16_t peek_word(uint16_t segment, uint16_t offset) {
    host::touch(segment, offset);
    return host::memory().read_word(segment, offset);
}

void poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    host::touch(segment, offset);
    host::memory().write_word(segment, offset, value);
}

FarAddress far_address_of(const void* object, uint16_t size) {
    return host::memory().map_object(object, size);
}

FarAddress get_interrupt_vector(uint8_t number) {
    return host::memory().read_far_address(0, static_cast<uint16_t>(number * 4));
}

void end_program(uint8_t return_code) { host::shut_down(return_code); }
void terminate_program() { host::shut_down(0); }

} // namespace dos
