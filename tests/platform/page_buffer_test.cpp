// The page buffer: the text reads back as appended on either side of the
// move from the heap into pages of its own and across every growth, and the
// pages before a reader's position really go back to the system.
#include "platform/page_buffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A text of `n` bytes that differs at every position within a long stretch.
std::string Pattern(std::size_t n, std::size_t seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + (i * 7 + seed * 13 + i / 4093) % 53);
  return s;
}

TEST(PageBufferTest, ReadsBackWhatWasAppended) {
  struct Case {
    const char* name;
    std::vector<std::size_t> appends;  // lengths, in order
  } const cases[] = {
      {"Short", {1, 10, 100}},
      {"PastTheFirstReservation", {60 * 1024, 8 * 1024, 300 * 1024}},
      {"HeapLimitReachedExactly", {4 * kMiB}},
      {"MovesIntoPagesMidAppend", {3 * kMiB, 2 * kMiB, 7}},
      {"OneAppendLongerThanTheHeapLimit", {9 * kMiB + 5}},
      {"ManySlicesThroughSeveralGrowths", std::vector<std::size_t>(90, 256 * 1024 + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::PageBuffer buffer;
    std::string expected;
    for (std::size_t i = 0; i < c.appends.size(); ++i) {
      const std::string part = Pattern(c.appends[i], i);
      buffer.Append(part);
      expected += part;
      ASSERT_EQ(expected.size(), buffer.size());
      ASSERT_FALSE(buffer.empty());
    }
    EXPECT_TRUE(buffer.View() == expected);
    buffer.Clear();
    EXPECT_TRUE(buffer.empty());
    EXPECT_TRUE(buffer.View().empty());
  }
}

TEST(PageBufferTest, MovingHandsTheTextOver) {
  for (std::size_t n : {std::size_t{1000}, 6 * kMiB}) {
    SCOPED_TRACE(n);
    const std::string text = Pattern(n, 1);
    platform::PageBuffer a;
    a.Append(text);
    platform::PageBuffer b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.View() == text);
    platform::PageBuffer c;
    c.Append("old");
    c = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(c.View() == text);
    c.Append("!");
    EXPECT_EQ(n + 1, c.size());
  }
}

// How many of the pages of `view` before `end` are resident.
std::size_t ResidentPages(std::string_view view, std::size_t end) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(view.data());
  if (begin % page != 0) return static_cast<std::size_t>(-1);  // not pages of its own
  std::vector<unsigned char> resident((end + page - 1) / page);
  if (mincore(const_cast<char*>(view.data()), end, resident.data()) != 0) return static_cast<std::size_t>(-1);
  std::size_t n = 0;
  for (unsigned char r : resident) n += r & 1;
  return n;
}

TEST(PageBufferTest, ReleasingGivesBackThePagesBeforeTheReaderAndKeepsTheRest) {
  const std::string text = Pattern(12 * kMiB + 100, 2);
  platform::PageBuffer buffer;
  buffer.Append(text);
  const std::size_t at = 7 * kMiB + 12345;  // in the middle of a page
  ASSERT_GT(ResidentPages(buffer.View(), 6 * kMiB), 0u);

  buffer.ReleaseBefore(at);
  EXPECT_EQ(0u, ResidentPages(buffer.View(), 6 * kMiB)) << "the whole steps before the reader went back";
  EXPECT_TRUE(buffer.View().substr(at) == std::string_view(text).substr(at)) << "nothing from the reader on changed";

  buffer.ReleaseBefore(at - 100);  // a reader never goes back, and this releases nothing more
  buffer.ReleaseBefore(buffer.size() + 1);  // past the end: everything
  EXPECT_EQ(0u, ResidentPages(buffer.View(), 12 * kMiB));
  EXPECT_EQ(text.size(), buffer.size());
}

TEST(PageBufferTest, ReleasingAShortTextChangesNothing) {
  const std::string text = Pattern(100 * 1024, 3);
  platform::PageBuffer buffer;
  buffer.Append(text);
  buffer.ReleaseBefore(text.size());
  EXPECT_TRUE(buffer.View() == text);
}

}  // namespace
