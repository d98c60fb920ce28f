// Handing texts out into the caller's buffers: a text of exactly 67071 bytes
// fits whole, a longer one is cut at a character boundary and terminated,
// nothing is written past the buffer, and null buffers are skipped.
#include "tests/blackbox/sap_fixture.h"
#include "tests/support/thread_locale.h"

namespace blackbox {
namespace {

constexpr char kMat[] = "Z_VQK_WS_MATERIALResponse";

class OutputCopyTest : public SapFixture {
 protected:
  void SetUp() override {
    SapFixture::SetUp();
    Load(DefaultWbs());
    lib_->AddMaterial("K1;M1;Pump");
  }
  // A success answer padded with `fill` in MESSAGE to exactly `size` bytes.
  static std::string AnswerOfSize(std::size_t size, const std::string& fill) {
    const std::string empty = SapAnswer(kMat, {{"S", "ZVQK", "001", ""}});
    std::string message;
    while (empty.size() + message.size() + fill.size() <= size) message += fill;
    message.append(size - empty.size() - message.size(), 'x');
    return SapAnswer(kMat, {{"S", "ZVQK", "001", message}});
  }
};

TEST_F(OutputCopyTest, TextOfExactlyTheLimitIsCopiedWhole) {
  const std::string answer = AnswerOfSize(kBuf - 1, "x");
  ASSERT_EQ(answer.size(), kBuf - 1);
  Answer(200, answer);
  std::vector<char> big(kBuf + 64, '\x7f');
  EXPECT_EQ(lib_->SendMaterial(big.data(), line_.data()), 0);
  EXPECT_EQ(std::string(big.data()), answer);
  EXPECT_EQ(big[kBuf - 1], '\0');
  for (std::size_t i = kBuf; i < big.size(); ++i) ASSERT_EQ(big[i], '\x7f') << "written past the buffer at " << i;
}

TEST_F(OutputCopyTest, LongerTextIsCutAtACharacterBoundary) {
  std::vector<char> big(kBuf + 64, '\x7f');
  std::vector<char> line(kBuf + 64, '\x7f');
  {
    // Three-byte characters throughout, so the limit falls inside one.
    ThreadLocale utf8("C.UTF-8");
    Answer(200, AnswerOfSize(3 * kBuf, "\xE2\x82\xAC"));
    EXPECT_EQ(lib_->SendMaterial(big.data(), line.data()), 0) << "the result does not depend on the copy";
  }

  for (const std::vector<char>* buf : {&big, &line}) {
    const std::string text = buf->data();
    EXPECT_LE(text.size(), kBuf - 1);
    EXPECT_GT(text.size(), kBuf - 4);
    EXPECT_EQ(static_cast<unsigned char>(text.back()), 0xAC) << "ends on a whole character";
    for (std::size_t i = kBuf; i < buf->size(); ++i) ASSERT_EQ((*buf)[i], '\x7f');
  }
}

TEST_F(OutputCopyTest, SameBufferForBothHoldsThePacket) {
  const std::string answer = SapAnswer(kMat, {{"S", "ZVQK", "001", "ok"}});
  Answer(200, answer);
  EXPECT_EQ(lib_->SendMaterial(packet_.data(), packet_.data()), 0);
  EXPECT_EQ(Packet(), answer);
}

TEST_F(OutputCopyTest, NullBuffersAreSkipped) {
  Answer(200, SapAnswer(kMat, {{"E", "ZVQK", "001", "no"}}));
  EXPECT_EQ(lib_->SendMaterial(nullptr, nullptr), -1);
  EXPECT_EQ(lib_->SendMaterial(nullptr, line_.data()), -1);
  EXPECT_EQ(Line(), "1;E;ZVQK;001;no");
  EXPECT_EQ(lib_->BOM_GetResponsePackage(nullptr), 0);
}

}  // namespace
}  // namespace blackbox
