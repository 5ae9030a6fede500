// Files and folders that a test makes and throws away.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A fresh private folder under the temporary directory, named by its canonical path, removed with
// everything in it (its own permissions restored first, for tests that take them away).
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

} // namespace test_support
