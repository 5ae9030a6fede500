#include "report_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

using fake::Call;

// The requests the model expects by name, where they come; a display_string that writes nothing
// has no place of its own.
bool in_order(const fake::Event& event) {
    switch (event.call) {
    case Call::display_string:
        return !event.text.empty();
    case Call::read_key_echo:
    case Call::read_key_no_echo:
    case Call::get_device_info:
    case Call::get_input_status:
    case Call::get_file_position:
    case Call::write_handle:
    case Call::end_program:
    case Call::terminate_program:
        return true;
    default:
        return false;
    }
}

// Neither written nor expected: passed over wherever it comes.
bool passed_over(const fake::Event& event) {
    return !in_order(event) && event.call != Call::display_char;
}

std::string printable(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes) {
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

[[noreturn]] void fail(const std::string& what, const std::string& context) {
    std::fprintf(stderr, "check failed: %s\n%s\n", what.c_str(), context.c_str());
    std::abort();
}

std::string ReportReader::actual_run() {
    std::string bytes;
    for (; at_ < log_.size() && !in_order(log_[at_]); ++at_) {
        if (log_[at_].call == Call::display_char) {
            bytes += log_[at_].text;
        }
    }
    return bytes;
}

void ReportReader::settle() {
    const size_t start = at_;
    const std::string bytes = actual_run();
    if (bytes != expected_chars_) {
        at_ = start;
        fail("bytes written: \"" + printable(bytes) + "\", expected \"" +
                 printable(expected_chars_) + "\"",
             context());
    }
    written_ += bytes.size();
    expected_chars_.clear();
}

std::string ReportReader::texts_ahead() const {
    std::string joined;
    for (size_t i = at_;
         i < log_.size() && (passed_over(log_[i]) || log_[i].call == Call::display_string); ++i) {
        if (log_[i].call == Call::display_string) {
            joined += log_[i].text.substr(i == at_ ? within_text_ : 0);
        }
    }
    return joined;
}

void ReportReader::pass_text(size_t length) {
    written_ += length;
    while (length > 0) {
        const fake::Event& event = log_[at_];
        if (event.call != Call::display_string) {
            ++at_;
            continue;
        }
        const size_t taken = std::min(event.text.size() - within_text_, length);
        within_text_ += taken;
        length -= taken;
        if (within_text_ == event.text.size()) {
            ++at_;
            within_text_ = 0;
        }
    }
}

void ReportReader::text(const std::string& expected) { text_one_of({expected}); }

size_t ReportReader::text_one_of(std::initializer_list<std::string> choices) {
    settle();
    const std::string ahead = texts_ahead();
    if (ahead.empty()) {
        fail("a text was expected: \"" + printable(*choices.begin()) + "\"", context());
    }
    size_t index = 0;
    for (const std::string& choice : choices) {
        if (ahead.compare(0, choice.size(), choice) == 0) {
            pass_text(choice.size());
            return index;
        }
        ++index;
    }
    const size_t shown = std::max(choices.begin()->size(), size_t{40});
    fail("text \"" + printable(ahead.substr(0, shown)) + "\", expected \"" +
             printable(*choices.begin()) + "\"" + (choices.size() > 1 ? " or another choice" : ""),
         context());
}

std::string ReportReader::run() {
    if (!expected_chars_.empty()) {
        fail("run() after unchecked chars()", context());
    }
    const std::string bytes = actual_run();
    written_ += bytes.size();
    return bytes;
}

void ReportReader::expect_call(Call call, const char* what) {
    settle();
    if (at_ >= log_.size() || log_[at_].call != call || within_text_ != 0) {
        fail(what, context());
    }
}

void ReportReader::key_read(Call call, const std::string& echo) {
    expect_call(call, call == Call::read_key_echo ? "a key read was expected"
                                                  : "a key read without echo was expected");
    if (log_[at_].text != echo) {
        fail("key echo \"" + printable(log_[at_].text) + "\"", context());
    }
    ++at_;
}

void ReportReader::key(const std::string& echo) { key_read(Call::read_key_echo, echo); }

void ReportReader::key_no_echo() { key_read(Call::read_key_no_echo, ""); }

void ReportReader::request(Call call, uint16_t handle) {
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
        while (at_ < log_.size() && passed_over(log_[at_])) {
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
        std::string& side = i < at_ || (i == at_ && within_text_ != 0) ? before : after;
        const fake::Event& event = log_[i];
        if (in_order(event) && event.call != Call::display_string) {
            side += "[" + std::string(fake::call_name(event.call)) + " " +
                    std::to_string(event.first) + "]";
        }
        if (i == at_ && within_text_ != 0) {
            before += event.text.substr(0, within_text_);
            after += event.text.substr(within_text_);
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

std::string far_address(uint16_t segment, uint16_t offset) {
    return hex_word(segment) + hex_word(offset) + "H";
}

} // namespace fuzz
