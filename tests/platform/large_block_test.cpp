// Large blocks: texts read back whatever their size, and a block asks for
// huge pages only when all of its pages are new.
#include "platform/large_block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(LargeBlockTest, TextsReadBackOnEitherSideOfTheLargeSize) {
  for (std::size_t units : {std::size_t{10}, std::size_t{100 * 1024}, platform::kLargeBlock / 2 + 1, 3 * platform::kLargeBlock}) {
    SCOPED_TRACE(units);
    platform::LargeU16String text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));
    platform::LargeU16String copy = text;
    copy += u"!";
    ASSERT_EQ(units + 1, copy.size());
    EXPECT_EQ(0, copy.compare(0, units, text));
    EXPECT_EQ(u'A' + (units - 1) % 26, copy[units - 1]);
  }
}

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
std::string VmFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

bool AsksForHugePages(const void* address) { return VmFlags(address).find(" hg") != std::string::npos; }

TEST(LargeBlockTest, OnlyABlockOfNewPagesAsksForHugePages) {
  const std::size_t size = 16 * kMiB;
  struct Case {
    const char* name;
    bool touchFirst;
    bool asks;
  } const cases[] = {{"NewPages", false, true}, {"PagesInUseAlready", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, block);
    // As an allocator hands a block out: its own record written in front of
    // it, and the block's pages untouched or not.
    std::memset(block, 1, 16);
    char* data = static_cast<char*>(block) + 16;
    if (c.touchFirst) std::memset(data + size / 2, 1, 4096);
    platform::AdviseHugePagesIfNew(data, size - 16);
    const char* inside = static_cast<char*>(block) + 4 * kMiB;
    ASSERT_FALSE(VmFlags(inside).empty());
    EXPECT_EQ(c.asks, AsksForHugePages(inside)) << VmFlags(inside);
    munmap(block, size);
  }
}

}  // namespace
