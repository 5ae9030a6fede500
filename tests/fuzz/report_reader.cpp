/*
 * Checks a recorded run of the program step by step: a cursor, at_, moves forward over the log of
 * requests, and each expectation either consumes what it names or ends the process through fail().
 * Expected single bytes are only collected at first. They are compared when the next text, key or
 * end is checked, because settle() then gathers the whole run of bytes before that request. Checks
 * must therefore be made in the order of the output.
 */
#include "report_reader.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

// The requests that end a run of bytes. display_char is not among them, since its bytes make up
// the run.
bool writes_or_ends(fake::Call call) {
    switch (call) {
    case fake::Call::display_string:
    case fake::Call::read_key_echo:
    case fake::Call::read_key_no_echo:
    case fake::Call::end_program:
    case fake::Call::terminate_program:
        return true;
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

// Leaves at_ on the request that ended the run, or at the log's size.
std::string ReportReader::actual_run() {
    std::string bytes;
    for (; at_ < log_.size() && !writes_or_ends(log_[at_].call); ++at_) {
        if (log_[at_].call == fake::Call::display_char) {
            bytes += log_[at_].text;
        }
    }
    return bytes;
}

void ReportReader::settle() {
    const size_t start = at_;
    const std::string bytes = actual_run();
    if (bytes != expected_chars_) {
        // Back to the run's start, so that context() puts its mark before the bytes that differ.
        at_ = start;
        fail("bytes written: \"" + printable(bytes) + "\", expected \"" +
                 printable(expected_chars_) + "\"",
             context());
    }
    expected_chars_.clear();
}

void ReportReader::text(const std::string& expected) { text_one_of({expected}); }

// The list must not be empty: the failure messages read its first entry.
size_t ReportReader::text_one_of(std::initializer_list<std::string> choices) {
    settle();
    if (at_ >= log_.size() || log_[at_].call != fake::Call::display_string) {
        fail("a text was expected: \"" + printable(*choices.begin()) + "\"", context());
    }
    size_t index = 0;
    for (const std::string& choice : choices) {
        if (log_[at_].text == choice) {
            ++at_;
            return index;
        }
        ++index;
    }
    fail("text \"" + printable(log_[at_].text) + "\", expected \"" + printable(*choices.begin()) +
             "\"" + (choices.size() > 1 ? " or another choice" : ""),
         context());
}

std::string ReportReader::run() {
    // These bytes would otherwise be taken by the run and then expected again after it.
    if (!expected_chars_.empty()) {
        fail("run() after unchecked chars()", context());
    }
    return actual_run();
}

void ReportReader::key_read(fake::Call call, const std::string& echo) {
    settle();
    if (at_ >= log_.size() || log_[at_].call != call) {
        fail(call == fake::Call::read_key_echo ? "a key read was expected"
                                               : "a key read without echo was expected",
             context());
    }
    if (log_[at_].text != echo) {
        fail("key echo \"" + printable(log_[at_].text) + "\"", context());
    }
    ++at_;
}

void ReportReader::key(const std::string& echo) { key_read(fake::Call::read_key_echo, echo); }

void ReportReader::key_no_echo() { key_read(fake::Call::read_key_no_echo, ""); }

void ReportReader::end() {
    settle();
    if (at_ >= log_.size() || log_[at_].call != fake::Call::terminate_program) {
        fail("the program should end here through INT 20h", context());
    }
    // at_ still stands on the terminating request, which must be the last entry.
    if (at_ + 1 != log_.size()) {
        fail("requests after the end", context());
    }
}

std::string ReportReader::context() const {
    // The output around the place of the failed check, marked with ">>>".
    std::string before;
    std::string after;
    for (size_t i = 0; i < log_.size(); ++i) {
        (i < at_ ? before : after) += log_[i].text;
    }
    if (before.size() > 600) {
        // Cut before escaping, so the limit counts output bytes, not the characters shown.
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
