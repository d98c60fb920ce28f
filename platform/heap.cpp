/*
 * Rounds a block inward to whole pages and drops them with madvise; off Unix it does nothing.
 */
#include "platform/heap.h"

#include <cstdint>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

void ReleasePagesOf(void* data, std::size_t size) {
#if defined(__unix__)
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // A margin at both ends, where an allocator may keep its records.
  constexpr std::uintptr_t kMargin = 64;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  if (size <= 2 * kMargin + page) return;
  // The start rounds up and the end down, so pages shared with neighbours stay: with 4096-byte
  // pages, 0x3000 bytes at 0x1010 release just 0x2000 up to 0x3000.
  const std::uintptr_t first = (begin + kMargin + page - 1) & ~(page - 1);
  const std::uintptr_t last = (begin + size - kMargin) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace platform
