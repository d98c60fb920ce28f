#include "platform/large_block.h"

#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#else
#include <cstdlib>
#endif

namespace platform {

void* MapPages(std::size_t bytes) noexcept {
#if defined(__linux__)
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, bytes, MADV_HUGEPAGE);  // a hint: without huge pages the block works the same
  return p;
#else
  return std::malloc(bytes);
#endif
}

void UnmapPages(void* data, std::size_t bytes) noexcept {
  if (data == nullptr) return;
#if defined(__linux__)
  munmap(data, bytes);
#else
  (void)bytes;
  std::free(data);
#endif
}

void AdviseHugePagesIfNew(void* data, std::size_t bytes) noexcept {
#if defined(__linux__)
  // Only the whole huge pages inside the block: the allocator's records at
  // its ends share their pages with other blocks.
  constexpr std::uintptr_t kHuge = kHugePage;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
  if (last <= first) return;
  try {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((last - first + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) return;
    for (unsigned char r : resident)
      if (r & 1) return;
  } catch (...) {
    return;  // only a hint
  }
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace platform
