// A fuzzer's bytes read front to back as the answers of a scripted DOS. Past the end every read
// gives zeros, so every input, the empty one included, is a whole scenario.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    uint16_t word() {
        const uint8_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }

    template <size_t N> std::array<uint8_t, N> bytes() {
        std::array<uint8_t, N> result{};
        for (uint8_t& b : result) {
            b = byte();
        }
        return result;
    }

    std::string text(size_t length) {
        std::string result;
        while (length-- > 0 && at_ < size_) {
            result += static_cast<char>(data_[at_++]);
        }
        return result;
    }

    std::string rest() { return text(size_ - at_); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Ends the run as a crash, so that libFuzzer keeps the input, after saying which check failed.
[[noreturn]] void fail(const std::string& what, const std::string& context);

} // namespace fuzz
