// How a send reports each outcome: the result code, the result line and what
// lands in the packet buffer, for answers that complete the exchange and for
// every way the exchange fails.
#include "tests/blackbox/sap_fixture.h"
#include "tests/support/refusing_port.h"

namespace blackbox {
namespace {

constexpr char kMat[] = "Z_VQK_WS_MATERIALResponse";
// Must equal the text CSOAPManager::Authorize stores, since the tests compare it whole.
const char kAuthText[] = "Error [Authorization]: Cannot authorize, user and/or password are empty!";

struct AnswerCase {
  // Becomes part of the GoogleTest test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  int status;
  std::string body;
  std::string contentType;
  int result;
  std::string linePrefix;     // the result line starts with this
  std::string lineContains;   // ... and holds this (may be empty)
  bool packetIsAnswer;        // else the packet buffer holds the error text
};

// A completed exchange gives "1;type;id;number;message" from the first item, a failed one "0;;;;"
// and the error text. Among completed answers only the exact type "E" gives -1: "e", "E " and an
// empty type give 0, and so does a TYPE that cannot be queried, whose error text then stands in
// the type's place.
std::vector<AnswerCase> Cases() {
  const std::string xml = "text/xml; charset=utf-8";
  // In the SoapFault row the text after "->" is what FormatError adds for a fault. SapFault writes
  // no actor element, hence the empty brackets.
  return {
      {"TypeE", 200, SapAnswer(kMat, {{"E", "ZVQK", "010", "Material gesperrt"}}), xml, -1,
       "1;E;ZVQK;010;Material gesperrt", "", true},
      {"TypeLowerE", 200, SapAnswer(kMat, {{"e", "ZVQK", "011", "x"}}), xml, 0, "1;e;ZVQK;011;x", "", true},
      {"TypeEAndBlank", 200, SapAnswer(kMat, {{"E ", "ZVQK", "012", "x"}}), xml, 0, "1;E ;ZVQK;012;x", "", true},
      {"TypeWarning", 200, SapAnswer(kMat, {{"W", "ZVQK", "013", "x"}}), xml, 0, "1;W;ZVQK;013;x", "", true},
      {"TypeEmpty", 200, SapAnswer(kMat, {{"", "ZVQK", "014", "x"}}), xml, 0, "1;;ZVQK;014;x", "", true},
      {"FirstOfTwoItems", 200, SapAnswer(kMat, {{"S", "ZVQK", "001", "first"}, {"E", "ZVQK", "002", "second"}}), xml,
       0, "1;S;ZVQK;001;first", "", true},
      {"MessageWithSeparator", 200, SapAnswer(kMat, {{"S", "ZVQK", "001", "a;b"}}), xml, 0, "1;S;ZVQK;001;a;b", "",
       true},
      {"TypeQueryFails", 200,
       "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Body>"
       "<n0:Z_VQK_WS_MATERIALResponse xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\"><ET_RETURN><item>"
       "<ID>ZVQK</ID><NUMBER>001</NUMBER><MESSAGE>m</MESSAGE></item></ET_RETURN></n0:Z_VQK_WS_MATERIALResponse>"
       "</soap-env:Body></soap-env:Envelope>",
       xml, 0, "1;Error [", "[SOAP.SetXPath]", true},
      {"NoReturnTable", 200,
       "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Body>"
       "<n0:Z_VQK_WS_MATERIALResponse xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\"/></soap-env:Body>"
       "</soap-env:Envelope>",
       xml, 0, "1;Error [", "ET_RETURN/item/MESSAGE", true},
      {"SoapFault", 500, SapFault("soap-env:Client", "MATERIAL_LOCKED"), xml, -1, "0;;;;Error [173] [SOAP.SendRequest]: ",
       " -> SOAP Fault [soap-env:Client], Actor []: MATERIAL_LOCKED", false},
      {"LogonPage", 401, "<html><head><title>Logon Error Message</title></head><body><h1>Logon failed</h1></body></html>",
       "text/html; charset=utf-8", -1, "0;;;;Error [", "HTTP 401 Unauthorized", false},
      {"NotFound", 404, "<html><body>not here</body></html>", "text/html", -1, "0;;;;Error [", "HTTP 404", false},
  };
}

// Names the case in test output (GoogleTest would otherwise print its bytes).
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class SendOutcomeTest : public SapFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SendOutcomeTest, ResultLinePacketAndCode) {
  const AnswerCase& c = GetParam();
  Load(DefaultWbs());
  // Replaces the default answer from SetUp before anything is sent.
  Answer(c.status, c.body, c.contentType);
  ASSERT_EQ(lib_->AddMaterial("K1;M1;Pump"), 0);

  EXPECT_EQ(SendMaterial(), c.result);
  const std::string line = Line();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; a
  // prefix found later in the line gives npos.
  EXPECT_EQ(line.rfind(c.linePrefix, 0), 0u) << line;
  // An empty lineContains is found at position 0, so rows without a second text pass here.
  EXPECT_NE(line.find(c.lineContains), std::string::npos) << line;
  if (c.packetIsAnswer) {
    EXPECT_EQ(Packet(), c.body);
  } else {
    EXPECT_EQ("0;;;;" + Packet(), line) << "the error text stands in both buffers";
  }
  // Authorize has handed the password to the kit by now, so neither the line nor the packet, error
  // texts included, may repeat it.
  EXPECT_EQ(line.find(kPassword), std::string::npos);
  EXPECT_EQ(Packet().find(kPassword), std::string::npos);

  // The failure leaves the library usable: the next send succeeds.
  Answer(200, SapAnswer(kMat, {{"S", "ZVQK", "001", "ok"}}));
  EXPECT_EQ(SendMaterial(), 0);
  // Comparing the whole line also shows that nothing of a longer earlier text is left: the new one
  // is terminated right after "ok".
  EXPECT_EQ(Line(), "1;S;ZVQK;001;ok");
}

// The generator turns each row's name into the test's suffix, such as
// Answers/SendOutcomeTest.ResultLinePacketAndCode/TypeE.
INSTANTIATE_TEST_SUITE_P(Answers, SendOutcomeTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

using SendFailureTest = SapFixture;

// The settings name a user but no WS_PWD. Authorize refuses when either one is empty, before its
// first kit call, so the same text comes back from both services.
TEST_F(SendFailureTest, WithoutAnAccountEverySendFailsAtAuthorizing) {
  Load("WS_MATERIAL_URL=" + server_->Url(kMaterialPath) + "\nWS_BOM_URL=" + server_->Url(kBomPath) + "\nWS_USER=" +
       kUser + "\n");
  lib_->AddMaterial("K1;M1;Pump");
  lib_->SetBOMMaterial("M1;K1");

  EXPECT_EQ(SendMaterial(), -1);
  EXPECT_EQ(Line(), std::string("0;;;;") + kAuthText);
  EXPECT_EQ(Packet(), kAuthText);
  EXPECT_EQ(SendBOM(), -1);
  EXPECT_EQ(Line(), std::string("0;;;;") + kAuthText);
  EXPECT_EQ(Packet(), kAuthText);
  // A preview returns 0 even here and has no result line, so the packet buffer is the only place
  // where the failure shows.
  EXPECT_EQ(Preview(), 0);
  EXPECT_EQ(Packet(), kAuthText);
  // Nothing may have reached the server, as each call stopped at authorizing.
  EXPECT_TRUE(server_->Requests().empty());
}

// The default answer is a material one, so this test sets a BOM answer. Were it queried under the
// material element, the line would start with "1;Error [" as in the NoReturnTable row, and the
// result would be 0 instead of -1.
TEST_F(SendFailureTest, BomAnswerIsReadUnderItsOwnElement) {
  Load(DefaultWbs());
  lib_->SetBOMMaterial("M1;K1");
  const std::string answer = SapAnswer("Z_VQK_WS_BOMResponse", {{"E", "ZVQK", "020", "Stueckliste fehlt"}});
  Answer(200, answer);
  EXPECT_EQ(SendBOM(), -1);
  EXPECT_EQ(Line(), "1;E;ZVQK;020;Stueckliste fehlt");
  EXPECT_EQ(Packet(), answer);
}

TEST_F(SendFailureTest, ConnectionRefusedIsAFailedExchange) {
  // Lives until the end of the test, so the port is held while the send tries to connect.
  const testing_support::RefusingPort refusing;
  // User and password are both given so that authorizing succeeds and the failure comes from the
  // send itself. No BOM URL is needed, since only a material is sent.
  Load("WS_MATERIAL_URL=http://127.0.0.1:" + std::to_string(refusing.port()) + "/x\nWS_USER=u\nWS_PWD=" + kPassword +
       "\n");
  lib_->AddMaterial("K1;M1;Pump");
  EXPECT_EQ(SendMaterial(), -1);
  EXPECT_EQ(Line().rfind("0;;;;Error [", 0), 0u) << Line();
  // The label shows which step failed; the error number and the kit's description are left open.
  EXPECT_NE(Line().find("[SOAP.SendRequest]"), std::string::npos) << Line();
  EXPECT_EQ(Line().find(kPassword), std::string::npos);
}

}  // namespace
}  // namespace blackbox
