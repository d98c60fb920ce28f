// CSOAPManager against the kit double: the exact kit calls of each
// operation, the four fixed texts (no kit call, last code untouched), every
// refused kit call with its label, and the packet and query texts.
#include <functional>

#include "platform/codepage.h"
#include "tests/soap/manager_fixture.h"
#include "tests/support/thread_locale.h"

namespace {

using kit_double::Function;
using Seq = std::vector<std::string>;

// The narrow form of the fixture's kUrl, since the double records texts as bytes. Both must change
// together, or the expected "Set 58" entries no longer match.
constexpr const char* kUrl8 = "http://127.0.0.1:1/sap/bc/srt/rfc/sap/z_vqk_ws_material";
constexpr char16_t kMethodUri[] = u"urn:sap-com:document:sap:rfc:functions";

TEST_F(SoapManagerTest, ConstructionCreatesOneKitObjectWithTheSinkAndDestructionDestroysIt) {
  kit_double::Reset();
  {
    CSOAPManager other(u"http://a");
    EXPECT_EQ(kit_double::CreatedCount(), 1);
    EXPECT_EQ(kit_double::LastSink(), &soap::SoapEventDispatch);
    EXPECT_EQ(kit_double::LastContext(), static_cast<soap::SOAP*>(&other.m_soap));
    EXPECT_EQ(other.m_url, u"http://a");
    EXPECT_EQ(other.m_lastCode, 0);
    EXPECT_EQ(other.m_lastError, u"");
    // No packet is held yet, but the getters below must still give empty text, so they have to
    // cope with these null pointers.
    EXPECT_EQ(other.m_requestPacket, nullptr);
    EXPECT_EQ(other.m_responsePacket, nullptr);
    EXPECT_EQ(other.GetRequestPacket(), u"");
    EXPECT_EQ(other.GetResponsePacket(), u"");
    EXPECT_EQ(Sequence(), Seq{"Create"});
  }
  // The fixture's own manager is still alive here, so the single destruction counted is that of
  // `other`, which ended with the block above.
  EXPECT_EQ(kit_double::DestroyedCount(), 1);
  EXPECT_EQ(kit_double::BadDestroyCount(), 0);
}

TEST_F(SoapManagerTest, AuthorizeSetsUrlUserPasswordInThisOrder) {
  EXPECT_TRUE(manager().Authorize(u"alice", u"s3cret"));
  // An entry shows the function, the kit's number for the property or method, and the text in
  // brackets; an integer value appears as "=2" instead.
  EXPECT_EQ(Sequence(), (Seq{std::string("Set 58 [") + kUrl8 + "]", "Set 59 [alice]", "Set 40 [s3cret]"}));
  ExpectKitConventions();
  EXPECT_EQ(manager().m_lastCode, 0);
}

TEST_F(SoapManagerTest, ConfigurePackageCallsInOrder) {
  // Two entries in each list, so that the expected sequence also pins the list order: namespaces
  // go out before the method name, parameters only after property 60 is set.
  const auto ns = Namespaces({{u"urn", kMethodUri}, {u"x", u"urn:x"}});
  const auto params = Params({{u"I_MATERIAL", u"<MATERIAL/>"}, {u"I_BOM", u"<HEAD>a</HEAD>"}});
  EXPECT_TRUE(manager().ConfigurePackage(u"text/xml; v=1", ns, u"Z_VQK_WS_MATERIAL", kMethodUri, params));
  EXPECT_EQ(Sequence(), (Seq{"Set 5 [text/xml; v=1]", "Do 3 [urn|urn:sap-com:document:sap:rfc:functions]",
                             "Do 3 [x|urn:x]", "Set 27 [Z_VQK_WS_MATERIAL]",
                             "Set 28 [urn:sap-com:document:sap:rfc:functions]", "Set 60 =2",
                             "Do 4 [I_MATERIAL|<MATERIAL/>]", "Do 4 [I_BOM|<HEAD>a</HEAD>]"}));
  ExpectKitConventions();
}

TEST_F(SoapManagerTest, ConfigurePackageWithEmptyContentTypeAndEmptyLists) {
  EXPECT_TRUE(manager().ConfigurePackage(u"", {}, u"M", u"urn:m", {}));
  // The empty content type goes out as "text/xml", and the empty lists give no "Do 3" or "Do 4"
  // entry, while property 60 is set all the same.
  EXPECT_EQ(Sequence(), (Seq{"Set 5 [text/xml]", "Set 27 [M]", "Set 28 [urn:m]", "Set 60 =2"}));
}

TEST_F(SoapManagerTest, BuildSendAndQueryCallsAndTexts) {
  // Build and send both read their packet from property 52, so the double's text is changed
  // between the two calls; otherwise a mix-up of request and response would not show.
  kit_double::SetGetText(SOAPKIT_PROP_PACKET, "<request/>");
  EXPECT_TRUE(manager().BuildPacket());
  kit_double::SetGetText(SOAPKIT_PROP_PACKET, "<answer/>");
  EXPECT_TRUE(manager().SendRequest());
  kit_double::SetGetText(SOAPKIT_PROP_XTEXT, "S");
  EXPECT_EQ(manager().GetResponseXQuery(u"/Envelope/Body/R/ET_RETURN/item/TYPE"), u"S");
  EXPECT_EQ(Sequence(), (Seq{"Do 6 []", "Get 52", "Do 13 []", "Get 52", "Set 70 [/Envelope/Body/R/ET_RETURN/item/TYPE]",
                             "Get 72"}));
  ExpectKitConventions();
  // Each packet was taken right after its own method, and reading them is no kit call.
  kit_double::Reset();
  EXPECT_EQ(manager().GetRequestPacket(), u"<request/>");
  EXPECT_EQ(manager().GetResponsePacket(), u"<answer/>");
  EXPECT_TRUE(kit_double::Calls().empty());
}

TEST_F(SoapManagerTest, QueryGivesEmptyTextWhenTheKitHasNone) {
  // A leftover code that the successful query has to overwrite with 0. It also tells an empty
  // answer from a query rejected for an empty path, which leaves the code alone.
  manager().m_lastCode = 9;
  EXPECT_EQ(manager().GetResponseXQuery(u"/a"), u"");
  EXPECT_EQ(manager().m_lastCode, 0);
}

TEST_F(SoapManagerTest, FailedBuildOrSendKeepsThePreviousPacket) {
  kit_double::SetGetText(SOAPKIT_PROP_PACKET, "<request/>");
  ASSERT_TRUE(manager().BuildPacket());
  kit_double::SetGetText(SOAPKIT_PROP_PACKET, "<answer/>");
  ASSERT_TRUE(manager().SendRequest());
  kit_double::SetGetText(SOAPKIT_PROP_PACKET, "<later/>");
  // The occurrence is 2 because the double has already counted the successful build and send above
  // as the first of each, although the refusal is registered after them.
  kit_double::Refuse(Function::Do, SOAPKIT_DO_BUILD_PACKET, 2, 104, "cannot build");
  kit_double::Refuse(Function::Do, SOAPKIT_DO_SEND_REQUEST, 2, 105, "cannot send");
  EXPECT_FALSE(manager().BuildPacket());
  EXPECT_FALSE(manager().SendRequest());
  EXPECT_EQ(manager().GetRequestPacket(), u"<request/>");
  EXPECT_EQ(manager().GetResponsePacket(), u"<answer/>");
  // Two reads belong to the two successes. A refused build or send must return before reading
  // property 52, or "<later/>" would replace the stored packet.
  EXPECT_EQ(kit_double::CallsOf(Function::Get, SOAPKIT_PROP_PACKET).size(), 2u);
}

// The four fixed texts: each is set whole, makes no kit call at all and
// leaves the last code as it was.
struct FixedCase {
  const char* name;
  std::u16string url;
  // Operations that return bool are turned into "true" or "false" by the helpers below, so that
  // one result column also serves GetResponseXQuery, which returns text.
  std::function<std::u16string(CSOAPManager&)> run;  // gives the result as text
  std::u16string result;
  std::u16string lastError;
};

// Unlike a refusal such as "Error [105] [SOAP.SetURL]: ...", these texts carry no code, because no
// kit call has been made that could supply one.
const std::u16string kUrlEmpty = u"Error [Authorization]: Cannot authorize, SOAP endpoint URL is empty!";
const std::u16string kAccountEmpty = u"Error [Authorization]: Cannot authorize, user and/or password are empty!";
const std::u16string kMandatory = u"Error [ConfigurePackage]: Method and method URI are mandatory!";
const std::u16string kPathEmpty = u"Error [GetResponseXQuery]: XQueryPath is mandatory!";

std::u16string Authorize(CSOAPManager& m, const std::u16string& user, const std::u16string& password) {
  return m.Authorize(user, password) ? u"true" : u"false";
}

// Both lists are filled, so a namespace or parameter sent before the check of method and URI would
// appear in the recorded calls.
std::u16string Configure(CSOAPManager& m, const std::u16string& method, const std::u16string& uri) {
  platform::OrderedList<_namespace> ns;
  ns.AddTail({u"urn", kMethodUri});
  platform::OrderedList<_param> params;
  params.AddTail({u"I_BOM", u"<HEAD/>"});
  return m.ConfigurePackage(u"text/xml", ns, method, uri, params) ? u"true" : u"false";
}

TEST_F(SoapManagerTest, FixedTextsMakeNoKitCallAndKeepTheLastCode) {
  const FixedCase cases[] = {
      {"empty URL is tested before the empty user", u"", [](CSOAPManager& m) { return Authorize(m, u"", u""); },
       u"false", kUrlEmpty},
      {"empty URL with an account", u"", [](CSOAPManager& m) { return Authorize(m, u"u", u"p"); }, u"false",
       kUrlEmpty},
      {"empty user", kUrl, [](CSOAPManager& m) { return Authorize(m, u"", u"p"); }, u"false", kAccountEmpty},
      {"empty password", kUrl, [](CSOAPManager& m) { return Authorize(m, u"u", u""); }, u"false", kAccountEmpty},
      {"empty method", kUrl, [](CSOAPManager& m) { return Configure(m, u"", kMethodUri); }, u"false", kMandatory},
      {"empty method URI", kUrl, [](CSOAPManager& m) { return Configure(m, u"M", u""); }, u"false", kMandatory},
      {"empty XPath", kUrl, [](CSOAPManager& m) { return m.GetResponseXQuery(u""); }, kPathEmpty, kPathEmpty},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit_double::Reset();
    // One manager runs through all the cases, so the URL is set anew each time; the first two
    // cases leave it empty, which would make the account cases fail with the wrong text.
    manager().m_url = c.url;
    // Neither 0 nor a code the double was told to give, so both a reset and an overwrite of the
    // last code would be noticed.
    manager().m_lastCode = 42;
    manager().m_lastError = u"before";
    EXPECT_EQ(c.run(manager()), c.result);
    EXPECT_EQ(manager().m_lastError, c.lastError);
    EXPECT_EQ(manager().m_lastCode, 42);
    EXPECT_EQ(Sequence(), Seq{});
  }
}

// A refusal by the kit: the code is stored, the text built with that call's
// label, and nothing after the refused call is offered to the kit.
struct RefusalCase {
  const char* name;
  Function function;
  int number;
  // Counted from 1 among the calls with the same function and number: method 3 with occurrence 2
  // lets namespace "a" through and refuses "b".
  int occurrence;
  std::function<bool(CSOAPManager&)> run;
  const char16_t* label;
  Seq calls;  // including the refused one and the error-text read
};

// Takes the URL from m_url, which must still be the fixture's kUrl for kSetUrl to match.
bool FullAuthorize(CSOAPManager& m) { return m.Authorize(u"u", u"p"); }

// Sized for the refusals in mid-list: with the second parameter refused, "P3" must not be offered
// any more. The empty content type is why the expected calls begin with "Set 5 [text/xml]".
bool FullConfigure(CSOAPManager& m) {
  platform::OrderedList<_namespace> ns;
  ns.AddTail({u"a", u"urn:a"});
  ns.AddTail({u"b", u"urn:b"});
  platform::OrderedList<_param> params;
  params.AddTail({u"P1", u"1"});
  params.AddTail({u"P2", u"2"});
  params.AddTail({u"P3", u"3"});
  return m.ConfigurePackage(u"", ns, u"M", u"urn:m", params);
}

// Turns the text result into success or failure. An empty answer beside an empty m_lastError would
// also give false, so the caller's checks of code and error text are what establish the refusal.
bool Query(CSOAPManager& m) {
  const std::u16string result = m.GetResponseXQuery(u"/x/y");
  return result != m.m_lastError;  // the refusal gives the error text itself
}

const std::string kSetUrl = std::string("Set 58 [") + kUrl8 + "]";

TEST_F(SoapManagerTest, EveryRefusedKitCallEndsTheOperationWithItsLabel) {
  // Each expected list is the operation's normal sequence cut off right after the refused call,
  // followed by the one read of the error text. Adding or moving a kit call in an operation means
  // changing every list that runs past that point.
  const RefusalCase cases[] = {
      {"URL", Function::Set, 58, 1, FullAuthorize, u"SOAP.SetURL", {kSetUrl, "GetLastError"}},
      {"user", Function::Set, 59, 1, FullAuthorize, u"SOAP.SetUser", {kSetUrl, "Set 59 [u]", "GetLastError"}},
      {"password", Function::Set, 40, 1, FullAuthorize, u"SOAP.SetPassword",
       {kSetUrl, "Set 59 [u]", "Set 40 [p]", "GetLastError"}},
      {"content type", Function::Set, 5, 1, FullConfigure, u"SOAP.SetContentType",
       {"Set 5 [text/xml]", "GetLastError"}},
      {"second namespace", Function::Do, 3, 2, FullConfigure, u"SOAP.AddNamespace",
       {"Set 5 [text/xml]", "Do 3 [a|urn:a]", "Do 3 [b|urn:b]", "GetLastError"}},
      {"method", Function::Set, 27, 1, FullConfigure, u"SOAP.SetMethod",
       {"Set 5 [text/xml]", "Do 3 [a|urn:a]", "Do 3 [b|urn:b]", "Set 27 [M]", "GetLastError"}},
      {"method URI", Function::Set, 28, 1, FullConfigure, u"SOAP.SetMethodURI",
       {"Set 5 [text/xml]", "Do 3 [a|urn:a]", "Do 3 [b|urn:b]", "Set 27 [M]", "Set 28 [urn:m]", "GetLastError"}},
      {"value format", Function::Set, 60, 1, FullConfigure, u"SOAP.SetValueFormat",
       {"Set 5 [text/xml]", "Do 3 [a|urn:a]", "Do 3 [b|urn:b]", "Set 27 [M]", "Set 28 [urn:m]", "Set 60 =2",
        "GetLastError"}},
      {"second of three parameters", Function::Do, 4, 2, FullConfigure, u"SOAP.AddParam",
       {"Set 5 [text/xml]", "Do 3 [a|urn:a]", "Do 3 [b|urn:b]", "Set 27 [M]", "Set 28 [urn:m]", "Set 60 =2",
        "Do 4 [P1|1]", "Do 4 [P2|2]", "GetLastError"}},
      {"build", Function::Do, 6, 1, [](CSOAPManager& m) { return m.BuildPacket(); }, u"SOAP.BuildPacket",
       {"Do 6 []", "GetLastError"}},
      {"send", Function::Do, 13, 1, [](CSOAPManager& m) { return m.SendRequest(); }, u"SOAP.SendRequest",
       {"Do 13 []", "GetLastError"}},
      {"XPath", Function::Set, 70, 1, Query, u"SOAP.SetXPath", {"Set 70 [/x/y]", "GetLastError"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Also drops what the previous case registered, so the occurrences start from 1 again.
    kit_double::Reset();
    // With 105 the error text needs only GetLastError; code 173 would add three reads of the fault
    // parts to every sequence.
    kit_double::Refuse(c.function, c.number, c.occurrence, 105, "refused by the kit");
    // Offered to the build and send cases, so that a packet taken in spite of the refusal would
    // show in the checks after the loop.
    kit_double::SetGetText(SOAPKIT_PROP_PACKET, "<packet/>");
    manager().m_lastCode = 0;
    // The same manager serves every case, so without this the error text of the case before could
    // stand in for one that was never written.
    manager().m_lastError.clear();
    EXPECT_FALSE(c.run(manager()));
    EXPECT_EQ(manager().m_lastCode, 105);
    EXPECT_EQ(manager().m_lastError, std::u16string(u"Error [105] [") + c.label + u"]: refused by the kit");
    EXPECT_EQ(Sequence(), c.calls);
  }
  // The packets were never taken: every build and send was refused.
  EXPECT_EQ(manager().GetRequestPacket(), u"");
  EXPECT_EQ(manager().GetResponsePacket(), u"");
}

// A value of many megabytes goes to the kit as its first slice (method 4)
// and further slices (method 5), never as one converted copy; the slices
// join to the value and never split a surrogate pair.
TEST_F(SoapManagerTest, ALargeValueIsHandedOverInSlicesThatJoinToIt) {
  // The value holds characters outside Latin-1, and UTF-8 keeps them distinct, so the byte
  // comparison at the end covers them too.
  ThreadLocale utf8("C.UTF-8");
  std::u16string value = u"<COMP>";
  while (value.size() < 600000) value += u"<item>\u00C4\U0001F600</item>";  // pairs fall on every boundary somewhere
  // The loop stops at 600006 units: 6 for the opening tag and 37500 items of 16. The closing tag
  // makes 600013. In UTF-8 an item takes 19 bytes, which gives 712513 bytes to be handed over.
  value += u"</COMP>";
  EXPECT_TRUE(manager().ConfigurePackage(u"", {}, u"M", u"urn:m", Params({{u"I_BOM", {value.data(), value.size()}}})));
  const auto adds = kit_double::CallsOf(Function::Do, SOAPKIT_DO_ADD_PARAM);
  const auto appends = kit_double::CallsOf(Function::Do, SOAPKIT_DO_APPEND_TO_PARAM);
  ASSERT_EQ(1u, adds.size());
  // One add and at least two appends mean three slices or more, so a slice that is neither first
  // nor last is covered. The slice size itself is left open.
  ASSERT_GE(appends.size(), 2u);
  // The add call carries the parameter's name at index 0 and the first slice at index 1; the
  // append calls carry a slice alone, with no name.
  std::string joined = adds[0].args.at(1);
  for (const auto& call : appends) {
    ASSERT_EQ(1u, call.args.size());
    joined += call.args[0];
  }
  // The whole value converted at once is the reference, and it needs the same thread locale as the
  // slices. Comparing inside EXPECT_TRUE keeps a failure from printing both texts of some 700
  // kilobytes.
  EXPECT_TRUE(platform::NarrowToCodePage(value) == joined);
}

TEST_F(SoapManagerTest, LastCodeFollowsTheLastKitCall) {
  // Only the first setting of the path is refused, so the second query below goes through without
  // a reset.
  kit_double::Refuse(Function::Set, SOAPKIT_PROP_XPATH, 1, 108, "no node");
  // A refused query returns its error text in place of an answer, so a caller tells the two apart
  // by m_lastCode, not by the text.
  EXPECT_EQ(manager().GetResponseXQuery(u"/missing"), u"Error [108] [SOAP.SetXPath]: no node");
  EXPECT_EQ(manager().m_lastCode, 108);
  // A later success overwrites the code but leaves the last error text alone.
  kit_double::SetGetText(SOAPKIT_PROP_XTEXT, "found");
  EXPECT_EQ(manager().GetResponseXQuery(u"/present"), u"found");
  EXPECT_EQ(manager().m_lastCode, 0);
  // The error text therefore describes the latest failure, not the latest call, and counts only
  // together with a non-zero code.
  EXPECT_EQ(manager().m_lastError, u"Error [108] [SOAP.SetXPath]: no node");
}

}  // namespace
