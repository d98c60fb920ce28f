// Every row of the fault table against a live server, through the loaded
// library, on a fresh and on a reused connection: the send reports the row's
// outcome with a clear error text, the server saw the request exactly once,
// the library writes nothing to the host's standard streams, and the very next
// send on the same loaded library succeeds.
#include "tests/faults/live_library.h"
#include "tests/faults/stdio_capture.h"

namespace faults {
namespace {

// Long enough for any real exchange on 127.0.0.1; ends the rows that never end.
constexpr long kTimeoutMs = 1500;
// The kit's answer cap, lower than its default so that the flooding row
// reaches it well within the time-out even under valgrind.
constexpr long kCapBytes = 8 * 1024 * 1024;

struct Row {
  std::size_t index;
  bool reused;
};

// Without it GoogleTest prints a Row as raw bytes, padding included, which
// memcheck rightly reports as a read of uninitialised memory.
void PrintTo(const Row& row, std::ostream* os) {
  *os << FaultTable(1)[row.index].name << (row.reused ? " on a reused connection" : " on a fresh connection");
}

class FaultTableTest : public LiveLibraryTest, public ::testing::WithParamInterface<Row> {};

TEST_P(FaultTableTest, ClearOutcomeThenTheNextSendSucceeds) {
  const FaultCase row = FaultTable(1)[GetParam().index];
  StartServer([row](const RawRequest& req, int& tag, int& kind) {
    tag = TagOf(req.body);
    kind = tag == 1;
    return tag == 1 ? row.reply : SuccessReply(tag);
  });
  Load(DefaultWbs(), {5000, kTimeoutMs, kCapBytes});
  if (GetParam().reused) {
    ASSERT_EQ(SendMaterial(0), 0) << Line();
  }

  int rc;
  std::string printed;
  {
    // The library runs inside the host's process: it must print nothing.
    StdioCapture capture;
    rc = SendMaterial(1);
    printed = capture.Text();
  }
  EXPECT_EQ(printed, "") << "written to the host's standard streams";
  const std::string line = Line();
  if (!row.line.empty()) {
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(line, row.line);
    const std::string message = line.substr(line.rfind(';') + 1);
    EXPECT_NE(Packet().find("<MESSAGE>" + message + "</MESSAGE>"), std::string::npos) << Packet();
  } else {
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(line.rfind("0;;;;Error [", 0), 0u) << line;
    EXPECT_NE(line.find(row.errorPart), std::string::npos) << line;
    EXPECT_EQ("0;;;;" + Packet(), line) << "the error text stands in both buffers";
  }
  EXPECT_EQ(line.find(kPassword), std::string::npos);
  EXPECT_EQ(Packet().find(kPassword), std::string::npos);

  std::size_t seen = 0;
  for (const Answered& a : server_->Record()) seen += a.tag == 1;
  EXPECT_EQ(seen, 1u) << "the request was posted " << seen << " times for one send";

  EXPECT_EQ(SendMaterial(2), 0) << Line();
  EXPECT_EQ(Line(), SuccessLine(2));
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < FaultTable(1).size(); ++i) {
    rows.push_back({i, false});
    rows.push_back({i, true});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, FaultTableTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(FaultTable(1)[info.param.index].name) +
                                  (info.param.reused ? "_Reused" : "_Fresh");
                         });

// An answer well under the size cap whose one element carries tens of
// thousands of attributes costs libxml2 quadratic time (100,000 of them, 1 MB,
// hold a send for over 20 s; a 64 MiB answer would hold it for about a day),
// and no time-out covers the parse. Such an answer must be refused before it
// is parsed, and the library must stay usable.
using AnswerLimitTest = LiveLibraryTest;

TEST_F(AnswerLimitTest, AnElementWithTwentyThousandAttributesIsRefused) {
  std::string body =
      "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Body><x";
  for (int i = 0; i < 20000; ++i) body += " a" + std::to_string(i) + "=\"\"";
  body += "/></soap-env:Body></soap-env:Envelope>";
  StartServer([body](const RawRequest& req, int& tag, int&) {
    tag = TagOf(req.body);
    return tag == 1 ? Reply{HttpAnswer(200, "OK", "text/xml; charset=utf-8", body), Ending::KeepAlive, false}
                    : SuccessReply(tag);
  });
  Load(DefaultWbs(), {5000, kTimeoutMs, 0});

  EXPECT_EQ(SendMaterial(1), -1);
  EXPECT_EQ(Line().rfind("0;;;;Error [107] [SOAP.SendRequest]: the answer ", 0), 0u) << Line().substr(0, 300);
  EXPECT_EQ(SendMaterial(2), 0) << Line();
  EXPECT_EQ(Line(), SuccessLine(2));
}

}  // namespace
}  // namespace faults
