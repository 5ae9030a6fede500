#include "address_space.h"

#include <cstdlib>
#include <cstring>

namespace address_space {

// calloc hands over a block this large as fresh zero pages, which cost nothing until they are
// touched. A machine touches only a few of its 256 pages, so neither making nor clearing it
// touches them all.
Memory::Memory() : bytes_(static_cast<uint8_t*>(std::calloc(memory_size, 1))) {
    if (!bytes_) {
        std::abort();
    }
}

uint8_t* Memory::mapped_byte(uint32_t linear) const {
    for (size_t i = 0; i < mapping_count_; ++i) {
        const Mapping& mapping = mappings_[i];
        if (linear >= mapping.linear && linear - mapping.linear < mapping.size) {
            return mapping.object + (linear - mapping.linear);
        }
    }
    return nullptr;
}

uint8_t Memory::read_byte(uint16_t segment, uint16_t offset) const {
    const uint32_t linear = linear_address(segment, offset);
    if (const uint8_t* object = mapped_byte(linear)) {
        return *object;
    }
    return bytes_[linear];
}

void Memory::write_byte(uint16_t segment, uint16_t offset, uint8_t value) {
    const uint32_t linear = linear_address(segment, offset);
    if (uint8_t* object = mapped_byte(linear)) {
        *object = value;
        return;
    }
    bytes_[linear] = value;
    written_ = true;
}

// A word at offset FFFFh takes its high byte from offset 0 of the same segment, as on the CPU.
uint16_t Memory::read_word(uint16_t segment, uint16_t offset) const {
    const uint8_t low = read_byte(segment, offset);
    const uint8_t high = read_byte(segment, static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(low | high << 8);
}

void Memory::write_word(uint16_t segment, uint16_t offset, uint16_t value) {
    write_byte(segment, offset, static_cast<uint8_t>(value));
    write_byte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void Memory::write_bytes(uint16_t segment, uint16_t offset, const void* data, uint32_t size) {
    const auto* source = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < size; ++i) {
        write_byte(segment, static_cast<uint16_t>(offset + i), source[i]);
    }
}

void Memory::write_far_address(uint16_t segment, uint16_t offset, dos::FarAddress address) {
    write_word(segment, offset, address.offset);
    write_word(segment, static_cast<uint16_t>(offset + 2), address.segment);
}

dos::FarAddress Memory::read_far_address(uint16_t segment, uint16_t offset) const {
    return {read_word(segment, offset), read_word(segment, static_cast<uint16_t>(offset + 2))};
}

void Memory::set_program_segment(uint16_t segment) {
    program_segment_ = segment;
    mapping_count_ = 0;
    next_image_offset_ = 0x100;
}

dos::FarAddress Memory::map_object(const void* object, uint16_t size) {
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(object));
    for (size_t i = 0; i < mapping_count_; ++i) {
        const Mapping& mapping = mappings_[i];
        if (mapping.object == bytes && mapping.size == size) {
            const uint32_t offset = mapping.linear - linear_address(program_segment_, 0);
            return {static_cast<uint16_t>(offset), program_segment_};
        }
    }
    // Objects are mapped one after the other, each on a paragraph. An image that no longer fits its
    // segment, or one object too many, is a fault of the program under test, and the trap shows it.
    const uint32_t offset = next_image_offset_;
    if (offset + size > 0x10000 || mapping_count_ == most_mappings) {
        __builtin_trap();
    }
    next_image_offset_ = (offset + size + 15) & ~uint32_t{15};
    mappings_[mapping_count_++] = {linear_address(program_segment_, static_cast<uint16_t>(offset)),
                                   bytes, size};
    return {static_cast<uint16_t>(offset), program_segment_};
}

void Memory::clear() {
    if (written_) {
        std::memset(bytes_.get(), 0, memory_size);
        written_ = false;
    }
    mapping_count_ = 0;
    next_image_offset_ = 0x100;
}

} // namespace address_space
