// Captures what the process writes to its standard output and error for the
// life of the object, so that a test can check that the library, which runs
// inside a host's process, writes nothing there.
#pragma once

#include <string>

namespace faults {

class StdioCapture {
 public:
  StdioCapture();  // throws std::runtime_error
  ~StdioCapture();
  StdioCapture(const StdioCapture&) = delete;
  StdioCapture& operator=(const StdioCapture&) = delete;

  // Everything written to either stream so far.
  std::string Text() const;

 private:
  int file_ = -1;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

}  // namespace faults
