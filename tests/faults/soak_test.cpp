// The soak: 10,000 sends through one loaded library, material and bill of
// material in turn, against a server that fails one request in ten in one of
// the fault table's ways. Every result line must say truly whether its
// exchange completed, as the server's own record tells, and the resident
// memory after the first 1,000 sends must grow by less than 1 MB.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/faults/live_library.h"

namespace faults {
namespace {

constexpr int kSends = 10000;
constexpr int kWarmUp = 1000;
constexpr long kMaxGrowthBytes = 1024 * 1024;
// AddressSanitizer keeps freed memory in quarantine, so there the resident
// size says nothing about leaks (LeakSanitizer checks those at exit instead).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeansLeaks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentSizeMeansLeaks = false;
#else
constexpr bool kResidentSizeMeansLeaks = true;
#endif
#else
constexpr bool kResidentSizeMeansLeaks = true;
#endif
// The two rows that end by the time-out cost a whole time-out each, so they
// take one failure in fifty; the other rows take turns with the rest.
constexpr int kTimeOutEvery = 50;
constexpr long kTimeoutMs = 1000;
// Keeps the row that floods the answer short.
constexpr long kCapBytes = 256 * 1024;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

bool EndsByTimeOut(const FaultCase& row) {
  return row.reply.ending == Ending::Trickle || row.reply.ending == Ending::Silent;
}

// Which row of the table each send fails with.
class Plan {
 public:
  explicit Plan(const std::vector<FaultCase>& table) {
    for (int i = 0; i < static_cast<int>(table.size()); ++i) (EndsByTimeOut(table[i]) ? slow_ : fast_).push_back(i);
  }
  // The row, or -1 for a plain success.
  int RowFor(int tag) const {
    if (tag % 10 != 9) return -1;
    const std::size_t failure = static_cast<std::size_t>(tag / 10);
    if (failure % kTimeOutEvery == kTimeOutEvery - 1) return slow_[failure / kTimeOutEvery % slow_.size()];
    return fast_[failure % fast_.size()];
  }

 private:
  std::vector<int> slow_, fast_;
};

using SoakTest = LiveLibraryTest;

TEST_F(SoakTest, EveryResultLineTellsTheTruthAndMemoryStaysFlat) {
  const Plan plan(FaultTable(0));
  StartServer(
      [plan](const RawRequest& req, int& tag, int& kind) {
        tag = TagOf(req.body);
        kind = tag >= 0 ? plan.RowFor(tag) : -1;
        const std::string element = IsBomRequest(req) ? kBomAnswer : kMaterialAnswer;
        return kind < 0 ? SuccessReply(tag, element) : FaultTable(tag, element)[static_cast<std::size_t>(kind)].reply;
      },
      kSends * 2);
  Load(DefaultWbs(), {5000, kTimeoutMs, kCapBytes});

  std::vector<char> claimed(kSends, 0);  // the completion flag of each result line
  int wrongLines = 0;
  long afterWarmUp = 0;
  for (int tag = 0; tag < kSends; ++tag) {
    const bool bom = tag % 2 == 1;
    const int rc = bom ? SendBOM(tag) : SendMaterial(tag);
    const std::string line = Line();
    claimed[static_cast<std::size_t>(tag)] = line.rfind("1;", 0) == 0;

    const int row = plan.RowFor(tag);
    const FaultCase expected = row < 0
                                   ? FaultCase{"", SuccessReply(tag), SuccessLine(tag), ""}
                                   : FaultTable(tag, bom ? kBomAnswer : kMaterialAnswer)[static_cast<std::size_t>(row)];
    const bool good = expected.line.empty() ? rc == -1 && line.rfind("0;;;;Error [", 0) == 0 &&
                                                  line.find(expected.errorPart) != std::string::npos
                                            : rc == 0 && line == expected.line;
    if (!good && ++wrongLines <= 10)
      ADD_FAILURE() << "send " << tag << " (" << (row < 0 ? "success" : expected.name) << "): rc " << rc << ", line "
                    << line;
    if (tag + 1 == kWarmUp) afterWarmUp = ResidentBytes();
  }
  const long atEnd = ResidentBytes();

  // The server's own record: which sends it answered with a complete answer.
  std::vector<char> answered(kSends, 0);
  std::vector<int> posts(kSends, 0);
  for (const Answered& a : server_->Record()) {
    if (a.tag < 0 || a.tag >= kSends) continue;
    ++posts[static_cast<std::size_t>(a.tag)];
    if (a.completes && a.written) answered[static_cast<std::size_t>(a.tag)] = 1;
  }
  int untrue = 0, postedTwice = 0, completed = 0;
  for (int tag = 0; tag < kSends; ++tag) {
    const std::size_t t = static_cast<std::size_t>(tag);
    completed += claimed[t];
    postedTwice += posts[t] > 1;
    if (claimed[t] != answered[t] && ++untrue <= 10)
      ADD_FAILURE() << "send " << tag << " claims " << int(claimed[t]) << ", the server's record says "
                    << int(answered[t]);
  }
  std::printf(
      "soak: %d sends, %d completed, %d failed, %d posted more than once, %zu connections; "
      "resident memory %ld bytes after %d sends, %ld at the end (growth %ld%s)\n",
      kSends, completed, kSends - completed, postedTwice, server_->ConnectionCount(), afterWarmUp, kWarmUp, atEnd,
      atEnd - afterWarmUp, kResidentSizeMeansLeaks ? "" : "; no bound under AddressSanitizer");
  EXPECT_EQ(wrongLines, 0);
  EXPECT_EQ(untrue, 0);
  if (kResidentSizeMeansLeaks) {
    EXPECT_LT(atEnd - afterWarmUp, kMaxGrowthBytes);
  }
}

}  // namespace
}  // namespace faults
