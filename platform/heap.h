// Giving freed heap memory back to the system. The C library keeps the pages
// of freed blocks in the middle of its heap resident for reuse; a library that
// frees many megabytes block by block while it fills another large block
// would otherwise hold both sizes at once.
#pragma once

#include <cstddef>

namespace platform {

// Returns the whole free pages of the heap to the system (their contents are
// gone; the blocks stay free for reuse). Cheap next to writing a megabyte.
void ReleaseFreePages();

// Counts bytes freed by a caller and releases the free pages each time
// another `step` bytes have been freed.
class FreedBytes {
 public:
  explicit FreedBytes(std::size_t step) : step_(step) {}
  void Add(std::size_t bytes) {
    pending_ += bytes;
    if (pending_ >= step_) {
      ReleaseFreePages();
      pending_ = 0;
    }
  }

 private:
  std::size_t step_;
  std::size_t pending_ = 0;
};

}  // namespace platform
