// Walks the fake's record of a run as the report's structure: the bytes written to standard
// output, one stream however the writes split it, and the requests whose place in the report
// matters (device information, input status, key reads, writes to other handles and the end),
// each of which must be expected where it comes. Other requests (peeks, get_*) are passed over.
// On the console it also expects the pause of a page longer than the screen wherever the lines
// expected since the screen was last clear or full would scroll its first line away.
#pragma once

#include "fake_dos.h"
#include "fuzz_input.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace fuzz {

class ReportReader {
  public:
    ReportReader() : log_(fake::events()) {}

    // Bytes the stream must hold next, before the next request; calls add up.
    void chars(const std::string& expected);
    void text(const std::string& expected) { chars(expected); }
    // The stream must go on with one of these; gives its place in the list.
    size_t text_one_of(std::initializer_list<std::string> choices);
    // Line ends that clear the screen. They belong to no page, and the screen counts as clear
    // after them.
    void clear(const std::string& line_ends);
    // The screen counts as clear from here on, as it does for the prompt of a page's own pause.
    void lines_on_screen_reset() { row_ = 0; }
    // On the console, each time the bytes expected since the screen was clear or full take it to
    // its last row, a byte that follows comes after a pause, which pause_when_full expects. The
    // rows are counted as the BIOS writes them on a screen of that many columns: a TAB to the next
    // multiple of 8, a character in the last column to the start of the next row.
    void pause_when_full(unsigned rows, unsigned columns, std::function<void()> pause_when_full);
    // Standard output takes at most room bytes (none: no limit): the stream may end at room,
    // or, where a write that does not fit is refused, at the last write that fitted.
    void output_room(std::optional<size_t> room, bool refused);
    // Whether the stream ended short of what is expected so far, at its room; after that nothing
    // more is expected but the message and the end.
    bool ended_short();
    // The next request must be a key read that echoed this.
    void key(const std::string& echo);
    // The next request must be a key read without echo.
    void key_no_echo();
    // The next request must be this one (get_device_info or get_input_status), for this handle.
    void request(fake::Call call, uint16_t handle);
    // The next requests must be writes to this handle, other than standard output, of these bytes.
    void handle_text(uint16_t handle, const std::string& expected);
    // The program must end here, as given, with nothing after it.
    void end(fake::Call how, uint8_t return_code);

    std::string context() const;

  private:
    void settle();
    void note_end_at_room();
    void expect_call(fake::Call call, const char* what);
    void key_read(fake::Call call, const std::string& echo);
    std::string stream_ahead() const;
    void pass_stream(size_t length);

    const std::vector<fake::Event>& log_;
    size_t at_ = 0;
    size_t within_ = 0; // bytes of the write at at_ already matched
    std::string expected_;
    size_t written_ = 0;
    unsigned rows_ = 0; // 0: no pause when the screen is full
    unsigned columns_ = 80;
    unsigned row_ = 0;
    unsigned column_ = 0;
    std::function<void()> pause_when_full_;
    std::optional<size_t> room_;
    bool refused_ = false;
    bool cut_ = false;
};

std::string hex_word(uint16_t value);
std::string decimal(unsigned value);
std::string far_address(uint16_t segment, uint16_t offset);

} // namespace fuzz
