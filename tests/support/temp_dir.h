// A fresh temporary directory that becomes the current directory for the
// life of the object (the library reads "wbs.txt" from there at load).
#pragma once

#include <string>

namespace testing_support {

class TempCurrentDir {
 public:
  TempCurrentDir();
  ~TempCurrentDir();
  TempCurrentDir(const TempCurrentDir&) = delete;
  TempCurrentDir& operator=(const TempCurrentDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file (bytes as given) into the directory.
  void WriteFile(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace testing_support
