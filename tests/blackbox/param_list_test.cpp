// The queued parameters are shared by both services and emptied only by the
// two clear calls: each send or preview appends its own parameter.
#include "tests/blackbox/sap_fixture.h"

namespace blackbox {
namespace {

// Material and BOM input are both filled in before each test, so the tests differ only in their
// order of sends, previews and clears.
class ParamListTest : public SapFixture {
 protected:
  void SetUp() override {
    SapFixture::SetUp();
    Load(DefaultWbs());
    lib_->AddMaterial("K1;M1;Pump");
    lib_->SetBOMMaterial("B1;K1");
    lib_->AddBOMComponent("L;10;C7;;;;;1;PC");
  }
  std::string LastBody() const { return server_->LastRequest().body; }
};

// The first send leaves its parameter queued and the second appends another, so the second body
// holds 1 + 1.
TEST_F(ParamListTest, TwoMaterialSendsWithoutClearCarryTheParameterTwice) {
  SendMaterial();
  EXPECT_EQ(Count(LastBody(), "<I_MATERIAL>"), 1u);
  SendMaterial();
  EXPECT_EQ(Count(LastBody(), "<I_MATERIAL>"), 2u);
  EXPECT_EQ(Count(LastBody(), "xmlns:urn="), 1u) << "the RFC namespace is declared once";
}

TEST_F(ParamListTest, PreviewThenSendCarriesTheBomTwice) {
  Preview();
  EXPECT_EQ(Count(Packet(), "<I_BOM>"), 1u);
  // The preview has already queued one I_BOM without a send, and this call queues its own behind
  // it.
  SendBOM();
  EXPECT_EQ(Count(LastBody(), "<I_BOM>"), 2u);
}

TEST_F(ParamListTest, ClearMaterialInputAfterPreviewLeavesOneBom) {
  Preview();
  // The clear named for the other service still empties the shared list. The BOM input itself
  // stays, so SendBOM can build its one parameter anew.
  lib_->ClearMaterialInput();
  SendBOM();
  EXPECT_EQ(Count(LastBody(), "<I_BOM>"), 1u);
  EXPECT_EQ(Count(LastBody(), "<I_MATERIAL>"), 0u);
}

TEST_F(ParamListTest, ClearBomInputAfterMaterialSendLeavesOneMaterial) {
  SendMaterial();
  lib_->ClearBOMInput();
  SendMaterial();
  EXPECT_EQ(Count(LastBody(), "<I_MATERIAL>"), 1u);
}

TEST_F(ParamListTest, OneServiceCarriesTheOthersQueuedParameter) {
  SendMaterial();
  // The default answer carries the material element, so the BOM send gets one under its own.
  Answer(200, SapAnswer("Z_VQK_WS_BOMResponse", {{"S", "ZVQK", "001", "ok"}}));
  SendBOM();
  const std::string body = LastBody();
  EXPECT_EQ(Count(body, "<I_MATERIAL>"), 1u);
  EXPECT_EQ(Count(body, "<I_BOM>"), 1u);
  EXPECT_LT(body.find("<I_MATERIAL>"), body.find("<I_BOM>")) << "in the order appended";
  EXPECT_EQ(Count(body, "xmlns:urn="), 1u);
}

}  // namespace
}  // namespace blackbox
