// Memory for texts that may reach many megabytes. Blocks come from the heap
// as usual: memory the allocator hands on from an earlier block is resident
// already and cheapest. A block of kLargeBlock bytes or more whose pages are
// all new (the allocator mapped it afresh) asks for huge pages, where the
// system offers them, so that filling it takes a few page faults in place of
// thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace platform {

inline constexpr std::size_t kLargeBlock = std::size_t{8} << 20;
// A huge page on x86-64 and most 64-bit ARM systems, and a whole number of
// ordinary pages everywhere.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// For buffers that keep pages of their own: a mapping of `bytes` (rounded up
// to whole pages) with the huge-page hint; null when there is no memory.
void* MapPages(std::size_t bytes) noexcept;
void UnmapPages(void* data, std::size_t bytes) noexcept;

// Asks for huge pages for the `bytes` at `data` unless some of them are
// resident already.
void AdviseHugePagesIfNew(void* data, std::size_t bytes) noexcept;

template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T)) throw std::bad_alloc();
    T* p = static_cast<T*>(::operator new(n * sizeof(T)));
    if (n * sizeof(T) >= kLargeBlock) AdviseHugePagesIfNew(p, n * sizeof(T));
    return p;
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p); }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const LargeBlockAllocator<U>&) const noexcept {
    return false;
  }
};

// A UTF-16 text that may reach many megabytes.
using LargeU16String = std::basic_string<char16_t, std::char_traits<char16_t>, LargeBlockAllocator<char16_t>>;

}  // namespace platform
