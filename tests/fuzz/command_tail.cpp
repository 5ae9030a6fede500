#include "command_tail.h"

#include "fake_dos.h"
#include "fuzz_input.h"

#include <cstring>

namespace fuzz {

constexpr uint16_t tail_start = 0x0081;
constexpr char carriage_return = '\r';
constexpr char tab = '\t';

TailAnswer answer_to(const std::string& tail) {
    const auto at = [&tail](size_t index) {
        return index < tail.size() ? tail[index] : carriage_return;
    };
    for (size_t index = 0;; ++index) {
        const char character = at(index);
        if (character == carriage_return) {
            return TailAnswer::run;
        }
        if (character != ' ' && character != tab) {
            const bool help = (character == '/' || character == '-') && at(index + 1) == '?';
            return help ? TailAnswer::help : TailAnswer::refusal;
        }
    }
}

void check_answer(TailAnswer answer, const char* help, uint16_t psp_segment, size_t tail_length) {
    const std::string context = fake::transcript();
    const bool helped = answer == TailAnswer::help;
    const std::string help_text(help, std::strchr(help, '$'));
    const std::string refusal = "Invalid argument; try /?\r\n";
    if (fake::output() != (helped ? help_text : "") ||
        fake::error_output() != (helped ? "" : refusal)) {
        fail(helped ? "the help on standard output is not all that was written"
                    : "the refusal on standard error is not all that was written",
             context);
    }
    const fake::Call end = helped ? fake::Call::terminate_program : fake::Call::end_program;
    for (const fake::Event& event : fake::events()) {
        switch (event.call) {
        case fake::Call::display_char:
        case fake::Call::display_string:
            break; // their bytes are standard output's, checked above
        case fake::Call::write_handle:
            if (event.first != dos::standard_error) {
                fail("a handle write other than to standard error", context);
            }
            break;
        case fake::Call::peek_byte:
        case fake::Call::peek_word:
            // A word read at the CR takes the byte after it too.
            if (event.first != psp_segment || event.second < tail_start ||
                event.second > tail_start + tail_length) {
                fail("memory read outside the command tail", context);
            }
            break;
        default:
            if (event.call != end || &event != &fake::events().back() ||
                event.first != (helped ? 0u : 1u)) {
                fail("a request other than reading the tail, writing the answer and ending",
                     context);
            }
        }
    }
    if (fake::events().empty() || fake::events().back().call != end) {
        fail("the program did not end with its answer to the tail", context);
    }
}

} // namespace fuzz
