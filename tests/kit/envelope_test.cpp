// The request package (method 6) as the server receives it: parsed with
// libxml2 on the server side, checked for namespaces, qualification, order
// and values; and the refusals of names and values the kit cannot send.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Server side. NOENT only so that libxml2 reports "&amp;" in a namespace
// declaration as "&" (without it, it keeps "&#38;"); requests carry no DTD.
Doc Parse(const std::string& xml) {
  return Doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::vector<xmlNode*> Elements(xmlNode* parent) {
  std::vector<xmlNode*> out;
  for (xmlNode* n = parent->children; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE) out.push_back(n);
  return out;
}

std::string Name(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }
std::string NsUri(const xmlNode* n) { return n->ns != nullptr ? reinterpret_cast<const char*>(n->ns->href) : ""; }
std::string NsPrefix(const xmlNode* n) {
  return n->ns != nullptr && n->ns->prefix != nullptr ? reinterpret_cast<const char*>(n->ns->prefix) : "";
}
std::string Text(xmlNode* n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = reinterpret_cast<const char*>(c);
  xmlFree(c);
  return s;
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The body's one element, after checking the envelope around it.
xmlNode* MethodElement(const Doc& doc) {
  xmlNode* root = xmlDocGetRootElement(doc.get());
  EXPECT_EQ("Envelope", Name(root));
  EXPECT_EQ(kSoap11, NsUri(root));
  const auto top = Elements(root);
  EXPECT_EQ(1u, top.size());
  EXPECT_EQ("Body", Name(top.at(0)));
  EXPECT_EQ(kSoap11, NsUri(top.at(0)));
  const auto body = Elements(top.at(0));
  EXPECT_EQ(1u, body.size());
  return body.at(0);
}

class EnvelopeTest : public KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    Configure();
  }
  int Add(const std::string& name, const std::string& value) { return kit_->Do(SOAPKIT_DO_ADD_PARAM, {name, value}); }
};

TEST_F(EnvelopeTest, ServerReceivesTheRfcElementWithUnqualifiedChildrenInOrder) {
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"xsd", "http://www.w3.org/2001/XMLSchema"}));
  ASSERT_EQ(0, Add("I_MATERIAL", "<MATERIAL><MATNR>4711</MATNR><MAKTX>Bolt &amp; nut</MAKTX></MATERIAL><VENDOR/>"));
  ASSERT_EQ(0, kit_->SetInt(SOAPKIT_PROP_VALUE_FORMAT, 0));
  ASSERT_EQ(0, Add("I_NOTE", "a < b & \"c\""));
  ASSERT_EQ(0, Add("I_EMPTY", ""));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
  const std::string built = kit_->Get(SOAPKIT_PROP_PACKET);
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_SEND_REQUEST)) << kit_->Error();

  const std::string received = server_->LastRequest().body;
  EXPECT_EQ(built, received) << "property 52 after the build is the request as sent";
  EXPECT_EQ(0u, received.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0)) << received;
  EXPECT_EQ(1u, Count(received, "xmlns:urn=")) << received;
  EXPECT_EQ(1u, Count(received, "xmlns:xsd=")) << received;
  EXPECT_EQ(0u, Count(received, "xmlns=")) << "no default namespace: " << received;

  const Doc doc = Parse(received);
  ASSERT_TRUE(doc) << received;
  xmlNode* method = MethodElement(doc);
  EXPECT_EQ("Z_TEST", Name(method));
  EXPECT_EQ(kRfcUri, NsUri(method));
  EXPECT_EQ("urn", NsPrefix(method));

  const auto params = Elements(method);
  ASSERT_EQ(3u, params.size());
  const char* names[] = {"I_MATERIAL", "I_NOTE", "I_EMPTY"};
  for (std::size_t i = 0; i < params.size(); ++i) {
    EXPECT_EQ(names[i], Name(params[i]));
    EXPECT_EQ("", NsUri(params[i])) << names[i] << " must stay unqualified";
  }
  // Value format 2: the value is XML content, its elements are children.
  const auto material = Elements(params[0]);
  ASSERT_EQ(2u, material.size());
  EXPECT_EQ("MATERIAL", Name(material[0]));
  EXPECT_EQ("", NsUri(material[0]));
  EXPECT_EQ("4711Bolt & nut", Text(material[0]));
  EXPECT_EQ("VENDOR", Name(material[1]));
  // Value format 0: the value is text, escaped on the way and the same after parsing.
  EXPECT_TRUE(Elements(params[1]).empty());
  EXPECT_EQ("a < b & \"c\"", Text(params[1]));
  EXPECT_EQ("", Text(params[2]));
}

TEST_F(EnvelopeTest, MethodUriOutsideTheAddedNamespacesGetsAPrefixOfItsOwn) {
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"m", "urn:taken"}));
  ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_METHOD_URI, "urn:other&more"));
  ASSERT_EQ(0, Add("P", "<X/>"));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
  const std::string built = kit_->Get(SOAPKIT_PROP_PACKET);
  EXPECT_EQ(0u, Count(built, "xmlns=")) << built;
  const Doc doc = Parse(built);
  ASSERT_TRUE(doc) << built;
  xmlNode* method = MethodElement(doc);
  EXPECT_EQ("urn:other&more", NsUri(method));
  EXPECT_NE("", NsPrefix(method));
  EXPECT_NE("m", NsPrefix(method)) << "the added prefix m is bound to another URI";
  EXPECT_EQ("", NsUri(Elements(method).at(0)));
  EXPECT_EQ("", NsUri(Elements(Elements(method).at(0)).at(0)));
}

// Each package holds what was added since the last build, nothing older.
TEST_F(EnvelopeTest, EachPackageStartsFromWhatWasAddedSinceTheLastBuild) {
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
  ASSERT_EQ(0, Add("FIRST", "1"));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET));

  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
  ASSERT_EQ(0, Add("SECOND", "2"));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET));
  const std::string second = kit_->Get(SOAPKIT_PROP_PACKET);
  EXPECT_EQ(1u, Count(second, "xmlns:urn=")) << second;
  EXPECT_EQ(0u, Count(second, "FIRST")) << second;
  EXPECT_EQ(1u, Count(second, "<SECOND>2</SECOND>")) << second;

  // A build with nothing added gives the bare method element.
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET));
  const std::string third = kit_->Get(SOAPKIT_PROP_PACKET);
  EXPECT_EQ(0u, Count(third, "SECOND")) << third;
  EXPECT_EQ(0u, Count(third, "xmlns:urn=")) << third;
}

// The envelope around the parameters is kept between builds; whatever it is
// made from (namespaces, method, method URI) must still show in the next one.
TEST_F(EnvelopeTest, AChangedMethodUriOrNamespaceShowsInTheNextBuild) {
  const struct {
    const char* method;
    const char* uri;
    const char* extraNamespace;  // prefix "x", or null
  } builds[] = {{"Z_ONE", kRfcUri, nullptr}, {"Z_ONE", kRfcUri, nullptr},  {"Z_TWO", kRfcUri, nullptr},
                {"Z_TWO", "urn:other", nullptr}, {"Z_TWO", "urn:other", "urn:x"}, {"bad name", kRfcUri, nullptr},
                {"Z_ONE", kRfcUri, nullptr}};
  for (const auto& b : builds) {
    SCOPED_TRACE(std::string(b.method) + " " + b.uri);
    ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_METHOD, b.method));
    ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_METHOD_URI, b.uri));
    ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
    if (b.extraNamespace != nullptr) {
      ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"x", b.extraNamespace}));
    }
    ASSERT_EQ(0, Add("P", "<X/>"));
    if (std::string(b.method) == "bad name") {
      EXPECT_EQ(SOAPKIT_ERR_BUILD, kit_->Do(SOAPKIT_DO_BUILD_PACKET));
      continue;
    }
    ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
    const std::string built = kit_->Get(SOAPKIT_PROP_PACKET);
    const Doc doc = Parse(built);
    ASSERT_TRUE(doc) << built;
    xmlNode* method = MethodElement(doc);
    EXPECT_EQ(b.method, Name(method));
    EXPECT_EQ(b.uri, NsUri(method));
    EXPECT_EQ(b.extraNamespace != nullptr ? 1u : 0u, Count(built, "xmlns:x=\"urn:x\"")) << built;
    EXPECT_EQ(1u, Count(built, "<P><X/></P>")) << built;
  }
}

struct RefusedBuild {
  const char* name;
  const char* method;
  int format;
  const char* value;
  const char* errorPart;
};

class RefusedBuildTest : public EnvelopeTest, public ::testing::WithParamInterface<RefusedBuild> {};

TEST_P(RefusedBuildTest, IsRefusedAndNothingIsSent) {
  const RefusedBuild& c = GetParam();
  ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_METHOD, c.method));
  ASSERT_EQ(0, kit_->SetInt(SOAPKIT_PROP_VALUE_FORMAT, c.format));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
  ASSERT_EQ(0, Add("I_MATERIAL", c.value));
  EXPECT_EQ(SOAPKIT_ERR_BUILD, kit_->Do(SOAPKIT_DO_BUILD_PACKET));
  const std::string error = kit_->Error();
  EXPECT_NE(std::string::npos, error.find(c.errorPart)) << error;
  EXPECT_EQ(nullptr, SOAP_Get(kit_->handle(), SOAPKIT_PROP_PACKET, 0, nullptr));
  EXPECT_EQ(SOAPKIT_ERR_STATE, kit_->Do(SOAPKIT_DO_SEND_REQUEST));
  EXPECT_TRUE(server_->Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Builds, RefusedBuildTest,
    ::testing::Values(RefusedBuild{"MethodStartsWithDigit", "1Z_TEST", 2, "<A/>", "not an XML name"},
                      RefusedBuild{"MethodWithBlank", "Z TEST", 2, "<A/>", "not an XML name"},
                      RefusedBuild{"MethodWithPrefix", "urn:Z_TEST", 2, "<A/>", "not an XML name"},
                      RefusedBuild{"UnclosedElement", "Z_TEST", 2, "<MATERIAL><MATNR>1</MATNR>",
                                   "I_MATERIAL is not well-formed"},
                      RefusedBuild{"MismatchedTags", "Z_TEST", 2, "<A></B>", "I_MATERIAL is not well-formed"},
                      RefusedBuild{"BareAmpersand", "Z_TEST", 2, "Bolt & nut", "I_MATERIAL is not well-formed"},
                      RefusedBuild{"UndeclaredEntity", "Z_TEST", 2, "&nbsp;", "I_MATERIAL is not well-formed"},
                      RefusedBuild{"UndeclaredPrefix", "Z_TEST", 2, "<q:A/>", "I_MATERIAL is not well-formed"},
                      RefusedBuild{"DoctypeInValue", "Z_TEST", 2, "<!DOCTYPE A><A/>", "I_MATERIAL is not well-formed"},
                      RefusedBuild{"ValueClosingTheWrapper", "Z_TEST", 2, "</soapkit-value><x>",
                                   "I_MATERIAL is not well-formed"},
                      RefusedBuild{"ControlCharacterInText", "Z_TEST", 0, "bell\x07", "cannot carry"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnvelopeTest, ValueMayUseTheNamespacesInScope) {
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
  ASSERT_EQ(0, Add("I_X", "<urn:A>1</urn:A>"));
  EXPECT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
}

TEST_F(EnvelopeTest, NamesAndPrefixesAreCheckedWhenAdded) {
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, Add("I MATERIAL", "x"));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, Add("", "x"));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"", kRfcUri}))
      << "an empty prefix would make a default namespace";
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"xmlns", kRfcUri}));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", ""}));
  // One prefix bound to two URIs cannot be declared.
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", "urn:else"}));
  EXPECT_EQ(SOAPKIT_ERR_BUILD, kit_->Do(SOAPKIT_DO_BUILD_PACKET));
  EXPECT_NE(std::string::npos, kit_->Error().find("\"urn\"")) << kit_->Error();
}

}  // namespace
}  // namespace kit_test

namespace kit_test {
namespace {

// Large values are checked in slices; a slice boundary must neither refuse a
// well-formed value nor let a fault past it through.
std::string Items(std::size_t count, const std::string& text) {
  std::string value;
  for (std::size_t i = 0; i < count; ++i) value += "<item><MATNR>" + text + "</MATNR></item>";
  return value;
}

TEST_F(EnvelopeTest, LargeValuesAreCheckedWholeAcrossSlices) {
  struct Case {
    const char* name;
    std::string value;
    int code;
  };
  const std::string plain(400000, 'x');  // no ">" for a long stretch: slices cut inside text
  std::string longText;
  for (int i = 0; i < 200000; ++i) longText += "\xE2\x82\xAC";  // three-byte characters only
  std::string broken = Items(200000, "M1");
  broken.insert(broken.size() / 2, "<oops>");
  const Case cases[] = {
      {"TwelveMegabytesOfItems", Items(400000, "M1"), 0},
      {"MultiByteTextAcrossSlices", "<A>" + longText + "</A>", 0},
      {"LongPlainText", "<A>" + plain + "</A>", 0},
      {"FaultInTheMiddle", broken, SOAPKIT_ERR_BUILD},
      {"UnclosedAtTheEnd", Items(100000, "M1") + "<open>", SOAPKIT_ERR_BUILD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, kit_->SetInt(SOAPKIT_PROP_VALUE_FORMAT, 2));
    ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_NAMESPACE, {"urn", kRfcUri}));
    ASSERT_EQ(0, Add("I_BOM", c.value));
    EXPECT_EQ(c.code, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
  }
}

// Method 5: a value handed over in pieces is sent as one value and checked
// whole, so an element may open in one piece and close in another.
TEST_F(EnvelopeTest, AValueInPiecesIsSentAndCheckedAsOne) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int code;
  };
  const Case cases[] = {
      {"ElementAcrossPieces", {"<HEAD><MATNR>47", "11</MATNR></HE", "AD><COMP/>"}, 0},
      {"TextFormatEscapedPerPiece", {"a < b", " & c"}, 0},
      {"UnclosedAcrossPieces", {"<HEAD>", "<MATNR>4711</MATNR>"}, SOAPKIT_ERR_BUILD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool text = std::string(c.name).rfind("Text", 0) == 0;
    ASSERT_EQ(0, kit_->SetInt(SOAPKIT_PROP_VALUE_FORMAT, text ? 0 : 2));
    ASSERT_EQ(0, Add("I_BOM", c.pieces.front()));
    for (std::size_t i = 1; i < c.pieces.size(); ++i)
      ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_APPEND_TO_PARAM, {c.pieces[i]})) << kit_->Error();
    ASSERT_EQ(c.code, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
    if (c.code != 0) continue;
    const std::string built = kit_->Get(SOAPKIT_PROP_PACKET);
    const Doc doc = Parse(built);
    ASSERT_TRUE(doc) << built;
    const auto params = Elements(MethodElement(doc));
    ASSERT_EQ(1u, params.size());
    std::string joined;
    for (const std::string& piece : c.pieces) joined += piece;
    if (text)
      EXPECT_EQ(joined, Text(params[0]));
    else
      EXPECT_NE(std::string::npos, built.find("<I_BOM>" + joined + "</I_BOM>")) << built;
  }
}

// A value appended to for megabytes is written into the request in parts;
// no part may end inside a character, and a character XML cannot carry is
// found wherever it stands.
TEST_F(EnvelopeTest, AValueAppendedToForMegabytesIsSentWholeAndCheckedThroughout) {
  // Texts in UTF-8, both ways. Each slice is "\xC3\xA9" repeated: after the
  // odd first slice, a part cut blindly would end inside one.
  ThreadLocale locale("C.UTF-8");
  const std::string first = "odd" + std::string(100, 'x');
  std::string slice;
  for (int i = 0; i < 150 * 1024; ++i) slice += "\xC3\xA9";
  constexpr int kSlices = 30;  // 9 MB: past 4 MB, and within what libxml2 parses as one text
  std::string expected = first;
  for (int i = 0; i < kSlices; ++i) expected += slice;

  ASSERT_EQ(0, kit_->SetInt(SOAPKIT_PROP_VALUE_FORMAT, 0));
  ASSERT_EQ(0, Add("I_BOM", first));
  for (int i = 0; i < kSlices; ++i) ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_APPEND_TO_PARAM, {slice})) << kit_->Error();
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
  const std::string built = kit_->Get(SOAPKIT_PROP_PACKET);
  const Doc doc = Parse(built);
  ASSERT_TRUE(doc);
  const auto params = Elements(MethodElement(doc));
  ASSERT_EQ(1u, params.size());
  EXPECT_TRUE(Text(params[0]) == expected);

  // U+FFFF, which XML cannot carry, is three bytes: found wherever it stands,
  // across any power-of-two boundary of the appended text too, in text and in
  // XML content alike.
  struct Refused {
    int format;
    std::size_t at;  // in the appended text
  };
  std::vector<Refused> refused = {{2, 100}, {2, 5u << 20}};
  for (std::size_t boundary = 64 * 1024; boundary <= (4u << 20); boundary *= 2)
    for (std::size_t before : {std::size_t{1}, std::size_t{2}}) refused.push_back({0, boundary - before});
  for (const Refused& r : refused) {
    SCOPED_TRACE("format " + std::to_string(r.format) + ", U+FFFF at " + std::to_string(r.at));
    std::string appended((6u << 20), 'y');
    appended.replace(r.at, 3, "\xEF\xBF\xBF");
    ASSERT_EQ(0, kit_->SetInt(SOAPKIT_PROP_VALUE_FORMAT, r.format));
    ASSERT_EQ(0, Add("I_BOM", r.format == 2 ? "<A>" : "a"));
    for (std::size_t from = 0; from < appended.size(); from += 300 * 1024)
      ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_APPEND_TO_PARAM, {appended.substr(from, 300 * 1024)})) << kit_->Error();
    if (r.format == 2) {
      ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_APPEND_TO_PARAM, {"</A>"}));
    }
    EXPECT_EQ(SOAPKIT_ERR_BUILD, kit_->Do(SOAPKIT_DO_BUILD_PACKET));
    EXPECT_NE(std::string::npos, std::string(kit_->Error()).find("value of parameter I_BOM")) << kit_->Error();
  }
}

TEST_F(EnvelopeTest, AppendingNeedsAParameterAddedSinceTheLastBuild) {
  EXPECT_EQ(SOAPKIT_ERR_STATE, kit_->Do(SOAPKIT_DO_APPEND_TO_PARAM, {"<X/>"}));
  ASSERT_EQ(0, Add("P", "<X/>"));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit_->Do(SOAPKIT_DO_APPEND_TO_PARAM, {"a", "b"}));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
  EXPECT_EQ(SOAPKIT_ERR_STATE, kit_->Do(SOAPKIT_DO_APPEND_TO_PARAM, {"<Y/>"})) << "the build ended the package";
}

}  // namespace
}  // namespace kit_test
