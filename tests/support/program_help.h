// A program's help as its source writes it, so that a test need not copy the text.
#pragma once

#include <string>

namespace test_support {

// The text of the C string literals that define program_help in the source file, escapes
// decoded, up to its '$'; the test fails at once, saying why, when there is none.
std::string program_help_text(const std::string& source_file);

// The lines of a help ahead of its synopsis, the first that holds "[/?]", with Linux line ends.
std::string help_description(const std::string& help);

} // namespace test_support
