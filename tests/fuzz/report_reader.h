// Walks the fake's record of a run as the report's structure: the texts written by display_string,
// the bytes written by display_char between them as one run each, and the requests whose place in
// the report matters (device information, input status, file position, key reads, handle writes
// and the end), each of which must be expected where it comes. Other requests (peeks, get_*) are
// passed over. A text may be split over display_string calls in any way: what is compared is the
// bytes the calls write one after another.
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
    // The next texts must begin with this one.
    void text(const std::string& expected);
    // The next texts must begin with one of these; gives its place in the list.
    size_t text_one_of(std::initializer_list<std::string> choices);
    // The whole run of bytes up to the next text, key or end, for checks that no fixed string fits.
    std::string run();
    // The next request must be a key read that echoed this.
    void key(const std::string& echo);
    // The next request must be a key read without echo.
    void key_no_echo();
    // The next request must be this one (get_device_info, get_input_status or get_file_position),
    // for this handle.
    void request(fake::Call call, uint16_t handle);
    // The next requests must be handle writes to this handle of these bytes.
    void handle_text(uint16_t handle, const std::string& expected);
    // The program must end here, as given, with nothing after it.
    void end(fake::Call how, uint8_t return_code);

    // The bytes of standard output checked so far, the echoes of keys apart.
    size_t written() const { return written_; }

    std::string context() const;

  private:
    void settle();
    void expect_call(fake::Call call, const char* what);
    void key_read(fake::Call call, const std::string& echo);
    std::string actual_run();
    std::string texts_ahead() const;
    void pass_text(size_t length);

    const std::vector<fake::Event>& log_;
    size_t at_ = 0;
    size_t within_text_ = 0; // bytes of the display_string at at_ already matched
    std::string expected_chars_;
    size_t written_ = 0;
};

std::string hex_word(uint16_t value);
std::string decimal(unsigned value);
std::string far_address(uint16_t segment, uint16_t offset);

} // namespace fuzz
