#include "report_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

using fake::Call;

bool is_output(const fake::Event& event) {
    return event.call == Call::write_handle && event.first == dos::standard_output;
}

// The requests the model expects by name, where they come.
bool in_order(const fake::Event& event) {
    switch (event.call) {
    case Call::read_key_echo:
    case Call::read_key_no_echo:
    case Call::get_device_info:
    case Call::get_input_status:
    case Call::end_program:
    case Call::terminate_program:
        return true;
    case Call::write_handle:
        return !is_output(event);
    default:
        return false;
    }
}

std::string printable(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes) {
        // Without the cast a negative char such as 0xE9 would widen to FFFFFFE9 in the escape.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

} // namespace

// Aborting makes the fuzzer keep the input as a crash; callers also rely on no return, as
// text_one_of() has none after its last fail().
[[noreturn]] void fail(const std::string& what, const std::string& context) {
    std::fprintf(stderr, "check failed: %s\n%s\n", what.c_str(), context.c_str());
    std::abort();
}

std::string ReportReader::stream_ahead() const {
    std::string bytes;
    for (size_t i = at_; i < log_.size() && !in_order(log_[i]); ++i) {
        if (is_output(log_[i])) {
            bytes += log_[i].text.substr(i == at_ ? within_ : 0);
        }
    }
    return bytes;
}

void ReportReader::pass_stream(size_t length) {
    written_ += length;
    while (length > 0) {
        const fake::Event& event = log_[at_];
        if (!is_output(event)) {
            ++at_;
            continue;
        }
        const size_t taken = std::min(event.text.size() - within_, length);
        within_ += taken;
        length -= taken;
        if (within_ == event.text.size()) {
            ++at_;
            within_ = 0;
        }
    }
    // Requests passed over, and writes of which nothing was taken, as a refused one.
    while (within_ == 0 && at_ < log_.size() && !in_order(log_[at_]) &&
           (!is_output(log_[at_]) || log_[at_].text.empty())) {
        ++at_;
    }
}

void ReportReader::chars(const std::string& expected) {
    for (const char c : expected) {
        if (cut_) {
            return;
        }
        if (rows_ != 0 && row_ == rows_ - 1) {
            row_ = 0;
            pause_when_full_();
        }
        expected_ += c;
        if (c == '\r') {
            column_ = 0;
        } else if (c == '\n') {
            ++row_;
        } else {
            column_ = c == '\t' ? (column_ / 8 + 1) * 8 : column_ + 1;
            if (column_ >= columns_) {
                column_ -= columns_;
                ++row_;
            }
        }
    }
}

void ReportReader::clear(const std::string& line_ends) {
    if (!cut_) {
        expected_ += line_ends;
    }
    row_ = 0;
    column_ = 0;
}

void ReportReader::pause_when_full(unsigned rows, unsigned columns,
                                   std::function<void()> pause_when_full) {
    rows_ = rows;
    columns_ = columns;
    pause_when_full_ = std::move(pause_when_full);
}

void ReportReader::output_room(std::optional<size_t> room, bool refused) {
    room_ = room;
    refused_ = refused;
}

// The stream must go on with what is expected, or end short of it at its room.
void ReportReader::settle() {
    if (cut_ || expected_.empty()) {
        expected_.clear();
        pass_stream(0);
        return;
    }
    const std::string ahead = stream_ahead();
    const size_t matched = std::min(ahead.size(), expected_.size());
    if (ahead.compare(0, matched, expected_, 0, matched) != 0) {
        fail("bytes written: \"" + printable(ahead.substr(0, expected_.size())) +
                 "\", expected \"" + printable(expected_) + "\"",
             context());
    }
    if (matched < expected_.size()) {
        const size_t end = written_ + ahead.size();
        const bool at_room = room_ && (refused_ ? end <= *room_ : end == *room_);
        if (ahead.size() != matched || !at_room) {
            fail("the output ends short: \"" + printable(ahead) + "\", expected \"" +
                     printable(expected_) + "\"",
                 context());
        }
        cut_ = true;
    }
    pass_stream(matched);
    expected_.clear();
}

size_t ReportReader::text_one_of(std::initializer_list<std::string> choices) {
    settle();
    const std::string ahead = stream_ahead();
    size_t index = 0;
    for (const std::string& choice : choices) {
        if (ahead.compare(0, choice.size(), choice) == 0) {
            chars(choice);
            return index;
        }
        ++index;
    }
    if (cut_ || (room_ && ahead.size() < choices.begin()->size())) {
        chars(*choices.begin()); // a cut stream fails or ends here as for any text
        return 0;
    }
    const size_t shown = std::max(choices.begin()->size(), size_t{40});
    fail("text \"" + printable(ahead.substr(0, shown)) + "\", expected \"" +
             printable(*choices.begin()) + "\"" + (choices.size() > 1 ? " or another choice" : ""),
         context());
}

void ReportReader::expect_call(Call call, const char* what) {
    settle();
    if (at_ >= log_.size() || log_[at_].call != call || within_ != 0) {
        fail(what, context());
    }
}

// A stream that ended at its room right where a request was due: the report's message comes next.
void ReportReader::note_end_at_room() {
    settle();
    if (!cut_ && room_ && at_ < log_.size() && log_[at_].call == Call::write_handle &&
        log_[at_].first == dos::standard_error &&
        (refused_ ? written_ <= *room_ : written_ == *room_)) {
        cut_ = true;
    }
}

bool ReportReader::ended_short() {
    note_end_at_room();
    return cut_;
}

void ReportReader::key_read(Call call, const std::string& echo) {
    note_end_at_room();
    if (cut_) {
        return;
    }
    expect_call(call, call == Call::read_key_echo ? "a key read was expected"
                                                  : "a key read without echo was expected");
    if (log_[at_].text != echo) {
        fail("key echo \"" + printable(log_[at_].text) + "\"", context());
    }
    // DOS echoes the key to standard output, so the echo takes its room too.
    written_ += echo.size();
    ++at_;
}

void ReportReader::key(const std::string& echo) { key_read(Call::read_key_echo, echo); }

void ReportReader::key_no_echo() { key_read(Call::read_key_no_echo, ""); }

void ReportReader::request(Call call, uint16_t handle) {
    note_end_at_room();
    if (cut_) {
        return;
    }
    const std::string what = std::string(fake::call_name(call)) + " for handle " +
                             std::to_string(handle) + " was expected";
    expect_call(call, what.c_str());
    if (log_[at_].first != handle) {
        fail(what, context());
    }
    ++at_;
}

void ReportReader::handle_text(uint16_t handle, const std::string& expected) {
    settle();
    std::string joined;
    while (joined.size() < expected.size()) {
        if (at_ >= log_.size() || log_[at_].call != Call::write_handle ||
            log_[at_].first != handle) {
            fail("a write to handle " + std::to_string(handle) + " was expected: \"" +
                     printable(expected) + "\"",
                 context());
        }
        joined += log_[at_++].text;
        if (expected.compare(0, joined.size(), joined) != 0) {
            fail("written to handle " + std::to_string(handle) + ": \"" + printable(joined) +
                     "\", expected \"" + printable(expected) + "\"",
                 context());
        }
        while (at_ < log_.size() && !in_order(log_[at_]) && !is_output(log_[at_])) {
            ++at_;
        }
    }
}

void ReportReader::end(Call how, uint8_t return_code) {
    const std::string what = how == Call::terminate_program
                                 ? std::string("the program should end here through INT 20h")
                                 : "the program should end here through INT 21h/4Ch with code " +
                                       std::to_string(return_code);
    expect_call(how, what.c_str());
    if (log_[at_].first != return_code) {
        fail(what, context());
    }
    if (at_ + 1 != log_.size()) {
        fail("requests after the end", context());
    }
}

std::string ReportReader::context() const {
    // The output around the place of the failed check, marked with ">>>", and the requests the
    // model places by name.
    std::string before;
    std::string after;
    for (size_t i = 0; i < log_.size(); ++i) {
        std::string& side = i < at_ || (i == at_ && within_ != 0) ? before : after;
        const fake::Event& event = log_[i];
        if (in_order(event)) {
            side += "[" + std::string(fake::call_name(event.call)) + " " +
                    std::to_string(event.first) + "]";
        }
        if (i == at_ && within_ != 0) {
            before += event.text.substr(0, within_);
            after += event.text.substr(within_);
        } else {
            side += event.text;
        }
    }
    if (before.size() > 600) {
        before = before.substr(before.size() - 600);
    }
    return printable(before) + ">>>" + printable(after.substr(0, 300));
}

std::string hex_word(uint16_t value) {
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", value);
    return digits;
}

std::string decimal(unsigned value) { return std::to_string(value); }

// Segment first, without a colon: 1234h and 00ABh give "123400ABH".
std::string far_address(uint16_t segment, uint16_t offset) {
    return hex_word(segment) + hex_word(offset) + "H";
}

} // namespace fuzz
