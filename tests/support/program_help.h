// A program's help as the program holds it, from the file its help writer made in the build tree,
// so that a test need not copy the text.
#pragma once

#include <string>

namespace test_support {

// The help in the file, up to where its '$' was; the test fails at once, saying why, when the
// file cannot be read.
std::string program_help_text(const std::string& help_file);

} // namespace test_support
