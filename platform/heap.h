// Giving the memory of a large block back to the system before it is freed.
// The C library keeps the pages of freed blocks in the middle of its heap
// resident for reuse; a library that frees many megabytes block by block
// while it fills another large block would otherwise hold both sizes at once.
#pragma once

#include <cstddef>

namespace platform {

// Returns the whole pages inside the `size` bytes at `data` to the system;
// their contents read as zeros afterwards. For a block that is about to be
// freed: only pages the block owns alone are given back, so the allocator's
// own records around it stay where they are, and free blocks of the heap
// that are about to be reused stay resident.
void ReleasePagesOf(void* data, std::size_t size);

}  // namespace platform
