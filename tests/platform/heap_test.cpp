// Giving a block's pages back before it is freed: only whole pages inside
// the block, clear of its ends, may go; the block stays usable and freeable.
#include "platform/heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned char kFill = 0xAB;

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// Offsets into `block` of the first byte that reads zero and one past the last.
struct ZeroRange {
  std::size_t first = 0, last = 0;
};

ZeroRange Zeros(const unsigned char* block, std::size_t size) {
  ZeroRange r{size, size};
  for (std::size_t i = 0; i < size; ++i)
    if (block[i] != kFill) {
      if (r.first == size) r.first = i;
      r.last = i + 1;
    }
  return r;
}

TEST(ReleasePagesOfTest, GivesBackOnlyWholePagesClearOfTheBlockEnds) {
  const std::size_t page = PageSize();
  // Blocks at every start within a page and of sizes around a few pages.
  for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{63}, std::size_t{64},
                             page - 64, page - 1})
    for (std::size_t size : {page, page + 128, 3 * page, 3 * page + 100, 16 * page + 7}) {
      SCOPED_TRACE("offset " + std::to_string(offset) + ", size " + std::to_string(size));
      void* raw = std::aligned_alloc(page, 20 * page);
      ASSERT_NE(raw, nullptr);
      unsigned char* block = static_cast<unsigned char*>(raw) + offset;
      std::memset(raw, kFill, 20 * page);

      platform::ReleasePagesOf(block, size);

      const unsigned char* base = static_cast<unsigned char*>(raw);
      const ZeroRange z = Zeros(base, 20 * page);
      if (z.first == 20 * page) {
        // Nothing given back: only for blocks too small to hold a whole page
        // clear of both margins.
        EXPECT_LT(size, 2 * page + 128);
      } else {
        EXPECT_EQ(z.first % page, 0u);
        EXPECT_EQ(z.last % page, 0u);
        EXPECT_GE(z.first, offset + 64);          // the block's head is kept
        EXPECT_LE(z.last + 64, offset + size);    // and so is its tail
        for (std::size_t i = z.first; i < z.last; ++i) ASSERT_EQ(base[i], 0) << "at " << i;
        EXPECT_LT(offset + size - z.last, page + 64);  // every whole page clear of the tail went
        EXPECT_LT(z.first - offset, page + 64);        // and of the head
      }
      std::free(raw);
    }
}

TEST(ReleasePagesOfTest, AHeapBlockStaysUsableAndFreeable) {
  const std::size_t size = 1 << 20;
  unsigned char* block = static_cast<unsigned char*>(std::malloc(size));
  ASSERT_NE(block, nullptr);
  std::memset(block, kFill, size);
  platform::ReleasePagesOf(block, size);
  std::memset(block, 0x5A, size);  // the pages come back on the next write
  EXPECT_EQ(block[size / 2], 0x5A);
  std::free(block);
  void* next = std::malloc(size);  // the allocator's records survived
  ASSERT_NE(next, nullptr);
  std::free(next);
}

}  // namespace
