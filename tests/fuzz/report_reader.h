// Walks the fake's record of a run as the report's structure: the texts written by display_string
// one by one, and the bytes written by display_char between them as one run each. Requests that
// write nothing (peeks, get_*) are passed over.
#pragma once

#include "fake_dos.h"
#include "fuzz_input.h"

#include <initializer_list>
#include <string>

namespace fuzz {

class ReportReader {
  public:
    ReportReader() : log_(fake::events()) {}

    // Bytes the run must hold before the next text, key or end; calls add up.
    void chars(const std::string& expected) { expected_chars_ += expected; }
    // The next text must be this one.
    void text(const std::string& expected);
    // The next text must be one of these; gives its place in the list.
    size_t text_one_of(std::initializer_list<std::string> choices);
    // The whole run of bytes up to the next text, key or end, for checks that no fixed string fits.
    std::string run();
    // The next request must be a key read that echoed this.
    void key(const std::string& echo);
    // The next request must be a key read without echo.
    void key_no_echo();
    // The program must end here, through INT 20h, with nothing after it.
    void end();

    std::string context() const;

  private:
    void settle();
    void key_read(fake::Call call, const std::string& echo);
    std::string actual_run();

    const std::vector<fake::Event>& log_;
    size_t at_ = 0;
    std::string expected_chars_;
};

std::string hex_word(uint16_t value);
std::string decimal(unsigned value);
std::string far_address(uint16_t segment, uint16_t offset);

} // namespace fuzz
