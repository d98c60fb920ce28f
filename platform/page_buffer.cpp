#include "platform/page_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/large_block.h"

namespace platform {

namespace {

// The unit of growth and of giving pages back.
constexpr std::size_t kStep = kHugePage;
// The longest text kept on the heap, and the length from which its room is
// reserved whole.
constexpr std::size_t kLongest = std::size_t{4} << 20;
constexpr std::size_t kSmallStart = 64 * 1024;

std::size_t RoundUp(std::size_t n, std::size_t step) { return (n + step - 1) / step * step; }

// `old` (null for none) of `oldSize` bytes, moved into a mapping of `newSize`;
// null when there is no memory.
char* Grow(char* old, std::size_t oldSize, std::size_t newSize) {
#if defined(__linux__)
  if (old == nullptr) return static_cast<char*>(MapPages(newSize));
  void* p = mremap(old, oldSize, newSize, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, newSize, MADV_HUGEPAGE);
  return static_cast<char*>(p);
#else
  (void)oldSize;
  return static_cast<char*>(std::realloc(old, newSize));
#endif
}

}  // namespace

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : small_(std::move(other.small_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      released_(std::exchange(other.released_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    Clear();
    small_ = std::move(other.small_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    released_ = std::exchange(other.released_, 0);
  }
  return *this;
}

void PageBuffer::Append(std::string_view text) {
  if (text.empty()) return;
  if (data_ == nullptr) {
    const std::size_t need = small_.size() + text.size();
    if (text.size() <= kLongest - small_.size()) {  // need <= kLongest, without overflow
      // Room for the longest heap text at once: a value of some megabytes
      // comes in many slices, and copying it at every doubling would cost
      // more than the pages, which stay untouched until written.
      if (need > small_.capacity() && need > kSmallStart) small_.reserve(kLongest);
      small_ += text;
      return;
    }
    // Too long for the heap: into pages of its own, once.
    const std::size_t wanted = RoundUp(need, kStep);
    data_ = Grow(nullptr, 0, wanted);
    if (data_ == nullptr) throw std::bad_alloc();
    capacity_ = wanted;
    std::memcpy(data_, small_.data(), small_.size());
    size_ = small_.size();
    std::string().swap(small_);
  }
  if (text.size() > capacity_ - size_) {
    if (text.size() > static_cast<std::size_t>(-1) / 2 - size_) throw std::bad_alloc();
    // Doubling keeps the number of moves small; the moves copy no bytes.
    std::size_t wanted = RoundUp(size_ + text.size(), kStep);
    if (wanted < 2 * capacity_) wanted = 2 * capacity_;
    char* grown = Grow(data_, capacity_, wanted);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = grown;
    capacity_ = wanted;
  }
  std::memcpy(data_ + size_, text.data(), text.size());
  size_ += text.size();
}

void PageBuffer::ReleaseBefore(std::size_t offset) {
#if defined(__linux__)
  if (data_ == nullptr) return;
  if (offset > size_) offset = size_;
  const std::size_t end = offset / kStep * kStep;  // whole steps only: never a page that unread bytes share
  if (end > released_) {
    madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
  }
#else
  (void)offset;
#endif
}

void PageBuffer::Clear() {
  std::string().swap(small_);
  UnmapPages(data_, capacity_);
  data_ = nullptr;
  size_ = capacity_ = released_ = 0;
}

}  // namespace platform
