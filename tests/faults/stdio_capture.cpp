// Redirects descriptors 1 and 2 into an unlinked temporary file and back;
// the streams are flushed at both ends so that nothing lands on the wrong side.
#include "tests/faults/stdio_capture.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace faults {

StdioCapture::StdioCapture() {
  char name[] = "/tmp/vantrel-stdio-XXXXXX";
  file_ = mkstemp(name);
  if (file_ < 0) throw std::runtime_error("mkstemp failed");
  unlink(name);
  fflush(stdout);
  fflush(stderr);
  savedOut_ = dup(1);
  savedErr_ = dup(2);
  if (savedOut_ < 0 || savedErr_ < 0 || dup2(file_, 1) < 0 || dup2(file_, 2) < 0)
    throw std::runtime_error("cannot redirect the standard streams");
}

StdioCapture::~StdioCapture() {
  fflush(stdout);
  fflush(stderr);
  dup2(savedOut_, 1);
  dup2(savedErr_, 2);
  close(savedOut_);
  close(savedErr_);
  close(file_);
}

std::string StdioCapture::Text() const {
  fflush(stdout);
  fflush(stderr);
  std::string text;
  char chunk[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(file_, chunk, sizeof chunk, at);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

}  // namespace faults
