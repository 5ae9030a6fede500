/*
 * Makes a private directory with mkdtemp and deletes it when the object goes, and reads or writes
 * whole files in binary mode so that CR LF pairs and NULs pass unchanged.
 */
#include "scratch_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "dostools-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    path_ = fs::canonical(pattern); // the path a program finds as its working directory
}

// Both calls take an error_code, so a cleanup that fails is dropped silently and does not throw
// out of the destructor.
ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace test_support
