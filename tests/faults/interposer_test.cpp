// The interposition that the other fault tests rely on: the loaded library's
// kit objects are made through this executable's SOAP_Create and carry the
// test's limits, and the library works through it as it does without it.
#include "soapkit.h"
#include "tests/faults/live_library.h"

namespace faults {
namespace {

using InterposerTest = LiveLibraryTest;

TEST_F(InterposerTest, KitObjectsOfTheLoadedLibraryCarryTheTestLimits) {
  StartServer([](const RawRequest& req, int& tag, int&) {
    tag = TagOf(req.body);
    return SuccessReply(tag, IsBomRequest(req) ? kBomAnswer : kMaterialAnswer);
  });
  Load(DefaultWbs(), {4321, 8765, 123456});

  const std::vector<void*> kits = CreatedKitObjects();
  ASSERT_EQ(kits.size(), 2u) << "one kit object per manager, both made through the interposer";
  for (void* kit : kits) {
    EXPECT_EQ(KitProperty(kit, SOAPKIT_PROP_CONNECT_TIMEOUT_MS), "4321");
    EXPECT_EQ(KitProperty(kit, SOAPKIT_PROP_TIMEOUT_MS), "8765");
    EXPECT_EQ(KitProperty(kit, SOAPKIT_PROP_MAX_RESPONSE_BYTES), "123456");
  }
  EXPECT_EQ(SendMaterial(1), 0) << Line();
  EXPECT_EQ(Line(), SuccessLine(1));
  EXPECT_EQ(SendBOM(2), 0) << Line();
  EXPECT_EQ(Line(), SuccessLine(2));
}

TEST_F(InterposerTest, TheTimeOutEndsASendToASilentServer) {
  StartServer([](const RawRequest&, int&, int&) { return Reply{"", Ending::Silent, false}; });
  Load(DefaultWbs(), {5000, 300, 0});
  EXPECT_EQ(SendMaterial(1), -1);
  EXPECT_NE(Line().find("Operation timed out after"), std::string::npos) << Line();
}

}  // namespace
}  // namespace faults
