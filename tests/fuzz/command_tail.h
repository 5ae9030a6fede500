// The command tail in the program segment prefix, and what a program must make of it: run on a
// tail of blanks (spaces and tabs), write its help for a leading /? or -?, and refuse anything
// else on standard error.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

enum class TailAnswer { run, help, refusal };

// DOS's rule, read from the tail's text; a CR within it ends it, as the one after it does.
TailAnswer answer_to(const std::string& tail);

// After a run on a tail that is not to be run on: exactly the help (up to its '$') on standard
// output or the refusal on standard error and nothing else written, the end with return code 0 or
// 1, and no request but the writes and reads of the tail and of the CR after it.
void check_answer(TailAnswer answer, const char* help, uint16_t psp_segment, size_t tail_length);

} // namespace fuzz
