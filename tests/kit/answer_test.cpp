// What the kit makes of an answer: SAP success answers and path queries,
// SOAP faults under any status, HTTP errors, broken or hostile bodies.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

// Ends in a slash so that a field name can be appended. The steps carry no namespace prefixes.
constexpr char kItemPath[] = "/Envelope/Body/Z_TESTResponse/ET_RETURN/item/";

// Configures the kit once the base fixture is set up, so each test only has to give an answer and
// run the exchange.
class AnswerTest : public KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    Configure();
  }
};

TEST_F(AnswerTest, SapSuccessAnswerIsQueriedForTheFirstItemsFields) {
  const std::string answer =
      SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "Material 4711 angelegt"}, {"E", "ZOTHER", "999", "second row"}});
  Answer({200, answer});
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  // The packet is the answer text exactly as it was sent, not the parsed tree written out again.
  EXPECT_EQ(answer, kit_->Get(SOAPKIT_PROP_PACKET));
  EXPECT_EQ("200", kit_->Get(SOAPKIT_PROP_HTTP_STATUS));

  const std::pair<const char*, const char*> fields[] = {
      {"TYPE", "S"}, {"ID", "ZMSG"}, {"NUMBER", "001"}, {"MESSAGE", "Material 4711 angelegt"}};
  for (const auto& [field, expected] : fields) {
    // Starts at a value that is not success, so a query that never reported a code could not pass.
    // Tests that expect an error start at 0 or at another value for the same reason.
    int code = -1;
    EXPECT_EQ(expected, Query(kItemPath + std::string(field), &code)) << field;
    EXPECT_EQ(0, code) << field;
  }
  // Queries read the tree; they leave the answer text alone.
  EXPECT_EQ(answer, kit_->Get(SOAPKIT_PROP_PACKET));
}

// An answer without rows is still a successful exchange; the gap shows only when a field is asked
// for. The error names the full path and also the step that found nothing, here "item".
TEST_F(AnswerTest, EmptyReturnTableIsRefusedByTheQueryNamingThePath) {
  Answer({200, SapAnswer("Z_TEST", {})});
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  int code = 0;
  const std::string error = Query(std::string(kItemPath) + "TYPE", &code);
  EXPECT_EQ(SOAPKIT_ERR_XPATH, code);
  EXPECT_NE(std::string::npos, error.find("/Envelope/Body/Z_TESTResponse/ET_RETURN/item/TYPE")) << error;
  EXPECT_NE(std::string::npos, error.find("\"item\"")) << error;
  // No text may be left to read after the failed query.
  EXPECT_EQ("", kit_->Get(SOAPKIT_PROP_XTEXT));
}

TEST_F(AnswerTest, PathStepsMatchLocalNamesOnlyAndMalformedPathsAreRefused) {
  Answer({200, SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "ok"}})});
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  int code = -1;
  // The prefixes of the answer (soap-env, n0) play no part.
  EXPECT_EQ("ZMSG", Query("/Envelope/Body/Z_TESTResponse/ET_RETURN/item/ID", &code));
  EXPECT_EQ(0, code);
  // A prefix or an empty step makes the path itself malformed and gives the argument error.
  // "/Body/..." is a proper path that fails on the answer, because matching begins at the root
  // element Envelope, and so gives the path error.
  Query("/Envelope/Body/n0:Z_TESTResponse", &code);
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, code);
  Query("/Envelope//Body", &code);
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, code);
  Query("/Body/Z_TESTResponse", &code);
  EXPECT_EQ(SOAPKIT_ERR_XPATH, code);
}

TEST_F(AnswerTest, QueryBeforeAnyAnswerIsAStateError) {
  // Setting the path property runs the query at once, so the missing answer is reported by Set
  // itself.
  EXPECT_EQ(SOAPKIT_ERR_STATE, kit_->Set(SOAPKIT_PROP_XPATH, "/Envelope/Body"));
  EXPECT_FALSE(kit_->Error().empty());
}

// One fault answer: the status it is sent with and the SOAP version, which decides both the body
// and the content type. The name becomes part of the test's name.
struct FaultCase {
  const char* name;
  int status;
  bool soap12;
};

class FaultTest : public AnswerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, FaultGives173WithCodeActorAndText) {
  const FaultCase& c = GetParam();
  Answer({c.status,
          c.soap12 ? Soap12Fault("env:Receiver", "http://sap/role", "Web service processing error")
                   : Soap11Fault("soap-env:Server", "http://sap/role", "Web service processing error"),
          c.soap12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8"});
  // The same result is expected under status 200 and 500: a fault is recognised by its body, and
  // the status appears only in the error text.
  ASSERT_EQ(SOAPKIT_ERR_FAULT, Exchange());
  EXPECT_EQ("SOAP fault received (HTTP " + std::to_string(c.status) + ")", kit_->Error());
  // The fault code keeps its prefix as sent, unlike the steps of a query path.
  EXPECT_EQ(c.soap12 ? "env:Receiver" : "soap-env:Server", kit_->Get(SOAPKIT_PROP_FAULT_CODE));
  EXPECT_EQ("http://sap/role", kit_->Get(SOAPKIT_PROP_FAULT_ACTOR));
  EXPECT_EQ("Web service processing error", kit_->Get(SOAPKIT_PROP_FAULT_STRING));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         ::testing::Values(FaultCase{"Soap11Http500", 500, false},
                                           FaultCase{"Soap11Http200", 200, false},
                                           FaultCase{"Soap12Http500", 500, true},
                                           FaultCase{"Soap12Http200", 200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnswerTest, FaultWithoutActorAndLaterSuccessClearTheFaultFields) {
  Answer({500, Soap11Fault("soap-env:Client", "", "MATERIAL_LOCKED")});
  ASSERT_EQ(SOAPKIT_ERR_FAULT, Exchange());
  // A fault sent without an actor gives an empty text, not an error.
  EXPECT_EQ("", kit_->Get(SOAPKIT_PROP_FAULT_ACTOR));
  EXPECT_EQ("MATERIAL_LOCKED", kit_->Get(SOAPKIT_PROP_FAULT_STRING));
  // The second exchange runs on the same kit object. Its success must wipe the code and text of
  // the earlier fault, or a caller would read an old fault beside a good answer.
  Answer({200, SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "ok"}})});
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  EXPECT_EQ("", kit_->Get(SOAPKIT_PROP_FAULT_CODE));
  EXPECT_EQ("", kit_->Get(SOAPKIT_PROP_FAULT_STRING));
}

// An answer that must be refused, with the code expected and a part of the error text that has to
// appear.
struct BadAnswerCase {
  const char* name;
  int status;
  const char* contentType;
  const char* body;
  int code;
  const char* errorPart;
};

class BadAnswerTest : public AnswerTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswerTest, IsRefusedWithItsCodeAndAClearText) {
  const BadAnswerCase& c = GetParam();
  Answer({c.status, c.body, c.contentType});
  // Not an assertion that stops the test: the error text and the state of the tree are checked
  // even when the code is wrong.
  EXPECT_EQ(c.code, Exchange());
  const std::string error = kit_->Error();
  EXPECT_NE(std::string::npos, error.find(c.errorPart)) << error;
  int code = 0;
  Query("/Envelope/Body", &code);
  EXPECT_EQ(SOAPKIT_ERR_STATE, code) << "no tree may be kept from a refused answer";
}

// With an error status the HTTP error wins over the state of the body, so the unclosed logon page
// is not reported as broken XML, and well-formed XML that is no fault still counts as HTTP 500.
// With status 200 the body decides. The plain Envelope has the right element names but lacks the
// SOAP namespace, so it is no SOAP envelope.
INSTANTIATE_TEST_SUITE_P(
    Answers, BadAnswerTest,
    ::testing::Values(
        BadAnswerCase{"Http401HtmlLogonPage", 401, "text/html; charset=utf-8",
                      "<html><head><title>Logon Error Message</title></head><body><h1>Logon failed</h1></body>",
                      SOAPKIT_ERR_HTTP, "HTTP 401 Unauthorized"},
        BadAnswerCase{"Http404", 404, "text/html", "<html><body>not found</body></html>", SOAPKIT_ERR_HTTP,
                      "HTTP 404 Not Found"},
        BadAnswerCase{"Http500XmlThatIsNoFault", 500, "text/xml", "<error>boom</error>", SOAPKIT_ERR_HTTP,
                      "HTTP 500 Internal Server Error"},
        BadAnswerCase{"Http200NotWellFormed", 200, "text/xml", "<soap-env:Envelope xmlns:soap-env=\"x\"><a></b>",
                      SOAPKIT_ERR_RESPONSE, "not well-formed"},
        BadAnswerCase{"Http200HtmlPage", 200, "text/html", "<html><body><p>proxy says hello</html>",
                      SOAPKIT_ERR_RESPONSE, "not well-formed"},
        BadAnswerCase{"Http200XmlButNoEnvelope", 200, "text/xml", "<Envelope><Body/></Envelope>",
                      SOAPKIT_ERR_RESPONSE, "no SOAP envelope"},
        BadAnswerCase{"Http200Empty", 200, "text/xml", "", SOAPKIT_ERR_RESPONSE, "empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer holding a document type declaration is refused before anything in
// it is read: an external entity naming a local file is never loaded, and an
// entity bomb is never expanded.
TEST_F(AnswerTest, DocumentTypeDeclarationsAreRefusedUnread) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/kit-xxe-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string secretFile = std::string(dir) + "/secret.txt";
  const std::string secret = "TOP-SECRET-FILE-CONTENT";
  // The temporary stream closes at the end of the statement, so the content is in the file before
  // any answer refers to it.
  std::ofstream(secretFile) << secret;

  // Each entity is ten references to the one before: a1 is ten times "lol", a2 a hundred times.
  // Expanded, a12 would be 10^12 copies, about three million million characters, from a
  // declaration of a few hundred bytes.
  std::string bomb = "<!DOCTYPE soap-env:Envelope [<!ENTITY a0 \"lol\">";
  for (int i = 1; i <= 12; ++i)
    bomb += "<!ENTITY a" + std::to_string(i) + " \"" + [&] {
      std::string ten;
      for (int k = 0; k < 10; ++k) ten += "&a" + std::to_string(i - 1) + ";";
      return ten;
    }() + "\">";
  bomb += "]>";

  const std::string envelope =
      "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Body>"
      "<n0:Z_TESTResponse xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\"><ET_RETURN><item><MESSAGE>&x;"
      "</MESSAGE></item></ET_RETURN></n0:Z_TESTResponse></soap-env:Body></soap-env:Envelope>";
  // The first answer binds the entity x to the local file. The second puts the declarations of the
  // nested entities in front and lets the message refer to a12 instead.
  const std::string answers[] = {
      "<?xml version=\"1.0\"?><!DOCTYPE soap-env:Envelope [<!ENTITY x SYSTEM \"file://" + secretFile + "\">]>" +
          envelope,
      bomb + [&] {
        std::string e = envelope;
        e.replace(e.find("&x;"), 3, "&a12;");
        return e;
      }(),
  };
  for (const std::string& answer : answers) {
    Answer({200, answer});
    EXPECT_EQ(SOAPKIT_ERR_RESPONSE, Exchange());
    const std::string error = kit_->Error();
    // The refusal must name the declaration as its cause. Any other parse error would give the
    // same code without showing that the declaration was noticed.
    EXPECT_NE(std::string::npos, error.find("document type declaration")) << error;
    // The content of the file may appear neither in the error text nor in the packet.
    EXPECT_EQ(std::string::npos, error.find(secret));
    EXPECT_EQ(std::string::npos, kit_->Get(SOAPKIT_PROP_PACKET).find(secret));
    // No tree is kept, so the message cannot be reached by a query either.
    EXPECT_EQ(SOAPKIT_ERR_STATE, kit_->Set(SOAPKIT_PROP_XPATH, "/Envelope/Body/Z_TESTResponse/ET_RETURN/item/MESSAGE"));
  }
  // The file goes first because rmdir removes only an empty directory. The loop above uses EXPECT,
  // so a failed check does not skip this clean-up.
  std::remove(secretFile.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace kit_test
