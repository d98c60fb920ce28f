// A growing text that may reach many megabytes. Up to a few megabytes it is
// an ordinary heap text, whose memory the allocator hands on to the next one
// without faulting it in again. Beyond, it moves into pages of its own: it
// grows without copying (the pages move, the bytes stay), asks for huge pages
// where the system offers them, so that filling it takes a few page faults in
// place of thousands, and gives its pages straight back to the system, so
// that none of it stays resident with the allocator once it is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class PageBuffer {
 public:
  PageBuffer() = default;
  ~PageBuffer() { Clear(); }
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  // Throws std::bad_alloc when the system has no memory for it.
  void Append(std::string_view text);

  std::string_view View() const { return data_ != nullptr ? std::string_view(data_, size_) : small_; }
  std::size_t size() const { return data_ != nullptr ? size_ : small_.size(); }
  bool empty() const { return size() == 0; }

  // Gives back the own pages that hold nothing at or after `offset`: for a
  // reader that is done with the bytes before it, which must not be read again.
  void ReleaseBefore(std::size_t offset);

  // Empty, with every page given back.
  void Clear();

 private:
  std::string small_;  // the text while it is short
  char* data_ = nullptr;  // the text in its own pages, once it is long
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t released_ = 0;  // bytes at the front whose pages are gone
};

}  // namespace platform
