/*
 * Switches the process into a new directory and back; the current directory is process-wide, so
 * nested objects must end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

TempCurrentDir::TempCurrentDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp has replaced the X's in place, so pattern now holds the real path.
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempCurrentDir::~TempCurrentDir() {
  std::error_code ec;
  // Leaves the directory before deleting it; the error_code overloads report failures without
  // throwing from the destructor.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempCurrentDir::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream out(std::filesystem::path(path_) / name, std::ios::binary);
  out << content;
}

}  // namespace testing_support
