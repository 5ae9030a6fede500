// The 1 MiB real-mode address space shared by the host machine and the test fake.
#pragma once

#include "dos_services.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace address_space {

inline constexpr uint32_t memory_size = 0x100000;

// The linear address of seg:off. As on an 8086, or with A20 off, addresses past 1 MiB wrap to 0.
constexpr uint32_t linear_address(uint16_t segment, uint16_t offset) {
    return ((uint32_t{segment} << 4) + offset) & (memory_size - 1);
}

class Memory {
  public:
    Memory();

    uint8_t read_byte(uint16_t segment, uint16_t offset) const;
    uint16_t read_word(uint16_t segment, uint16_t offset) const;
    void write_byte(uint16_t segment, uint16_t offset, uint8_t value);
    void write_word(uint16_t segment, uint16_t offset, uint16_t value);
    void write_bytes(uint16_t segment, uint16_t offset, const void* data, uint32_t size);
    void write_far_address(uint16_t segment, uint16_t offset, dos::FarAddress address);
    dos::FarAddress read_far_address(uint16_t segment, uint16_t offset) const;

    // Objects of the program's own storage appear in its segment from offset 0100h on, where a
    // .COM image lies. Reads and writes of those bytes reach the objects themselves.
    void set_program_segment(uint16_t segment);
    dos::FarAddress map_object(const void* object, uint16_t size);

    void clear();

  private:
    struct Mapping {
        uint32_t linear;
        uint8_t* object;
        uint16_t size;
    };

    uint8_t* mapped_byte(uint32_t linear) const;

    struct Release {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };

    // A program maps a few objects of its own; more than this is a fault of the program.
    static constexpr size_t most_mappings = 32;

    std::unique_ptr<uint8_t[], Release> bytes_;
    bool written_ = false; // since the last clear
    Mapping mappings_[most_mappings] = {};
    size_t mapping_count_ = 0;
    uint16_t program_segment_ = 0;
    uint32_t next_image_offset_ = 0x100;
};

} // namespace address_space
