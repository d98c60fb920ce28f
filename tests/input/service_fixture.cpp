// The test's service object and its TheService(), plus small readers of the
// built fragments (libxml2 parses them as the SAP side would).
#include "tests/input/service_fixture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <new>

#include "platform/module_state.h"

namespace input_test {
namespace {

// Does not own the object; the running ServiceTest does. It is null outside SetUp and TearDown,
// and TheService dereferences it unchecked, so the exports may be called only while a test runs.
CWS_Zentravo* g_service = nullptr;

// The fragment has several top-level elements and a document allows only one, hence the root
// around it. Returns null when parsing fails; otherwise the caller frees the document with
// xmlFreeDoc.
xmlDocPtr Parse(const std::u16string& fragment) {
  const std::string doc = "<root>" + ToUtf8(fragment) + "</root>";
  return xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "fragment.xml", "UTF-8",
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// Searches depth first in document order: a node, then its children, then its next sibling. A null
// node ends the recursion.
xmlNodePtr Find(xmlNodePtr node, const char* name) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0) return node;
    if (xmlNodePtr inner = Find(node->children, name)) return inner;
  }
  return nullptr;
}

}  // namespace

ServiceHook& Hook() {
  static ServiceHook hook;
  return hook;
}

void ServiceTest::SetUp() {
  // Resets the hook so that a throwBadAlloc set by one test cannot reach the next.
  Hook() = ServiceHook{};
  // The directory comes before the service, so the service is constructed inside it. TearDown goes
  // the opposite way.
  dir_ = std::make_unique<testing_support::TempCurrentDir>();
  service_ = std::make_unique<CWS_Zentravo>();
  g_service = service_.get();
}

void ServiceTest::TearDown() {
  g_service = nullptr;
  service_.reset();
  dir_.reset();
}

// Plain text search, so entities stay as written and a tag with attributes is not found. In
// "<MATNR>M1</MATNR>" the text starts at 7, the closing tag at 9, and two units are returned.
std::u16string ElementText(std::u16string_view value, const std::u16string& name) {
  const std::u16string open = u"<" + name + u">";
  const std::size_t start = value.find(open);
  if (start == std::u16string::npos) return u"(none)";
  const std::size_t from = start + open.size();
  const std::size_t end = value.find(u"</" + name + u">", from);
  if (end == std::u16string::npos) return u"(none)";
  return std::u16string(value.substr(from, end - from));
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. A surrogate without its partner falls through to the three-byte form, which is not
    // valid UTF-8.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool IsWellFormed(const std::u16string& fragment, std::string& error) {
  xmlDocPtr doc = Parse(fragment);
  if (doc == nullptr) {
    const xmlError* e = xmlGetLastError();
    error = e != nullptr && e->message != nullptr ? e->message : "parse failed";
    return false;
  }
  xmlFreeDoc(doc);
  return true;
}

std::string ParsedText(const std::u16string& fragment, const char* name) {
  xmlDocPtr doc = Parse(fragment);
  if (doc == nullptr) return "(not well-formed)";
  std::string out = "(none)";
  if (xmlNodePtr node = Find(xmlDocGetRootElement(doc), name)) {
    // libxml2 returns a copy that must be released with xmlFree; it is taken into the string
    // before that.
    xmlChar* text = xmlNodeGetContent(node);
    out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
  }
  xmlFreeDoc(doc);
  return out;
}

}  // namespace input_test

// The export shims compiled into this test reach the test's service object.
CWS_Zentravo& TheService() {
  // Recorded before the throw, so a test can read the module state of a failing call too.
  input_test::Hook().moduleStateInCall = platform::CurrentModuleState();
  if (input_test::Hook().throwBadAlloc) throw std::bad_alloc();
  return *input_test::g_service;
}
