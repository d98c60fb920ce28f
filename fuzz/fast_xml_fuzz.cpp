// Fuzz target: the kit's fast XML reader against libxml2. What it accepts
// (as a document, or as content with fixed namespaces in scope) libxml2 must
// accept and read into the same tree; the kit's copy of libxml2's tree must
// match it too. Inputs are checked raw and as xml_generator.h's XML, the
// content also shifted by a few bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fast_xml.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/xml_generator.h"
#include "fuzz/xml_oracle.h"
#include "xml_reader.h"
#include "xml_text.h"

namespace {

using soapkit::NamespaceDecl;
using soapkit::XmlReader;
using soapkit::XmlTree;

const std::vector<NamespaceDecl>& InScope() {
  static const std::vector<NamespaceDecl> kInScope = {{"soapenv", "http://schemas.xmlsoap.org/soap/envelope/"},
                                                      {"urn", "urn:sap-com:document:sap:rfc:functions"},
                                                      {"p", "http://example.com/p"}};
  return kInScope;
}

// The element IsWellFormedContent wraps a value in.
std::string WrapperHead() {
  std::string head = "<soapkit-value";
  for (const NamespaceDecl& ns : InScope()) {
    head += " xmlns:" + ns.prefix + "=\"";
    soapkit::AppendEscapedAttribute(head, ns.uri);
    head += '"';
  }
  return head + '>';
}
constexpr char kWrapperTail[] = "</soapkit-value>";

XmlReader& Reader() {
  static XmlReader reader;
  return reader;
}

void CheckDocument(const std::string& text) {
  XmlTree fast;
  std::string encoding;
  const bool accepted = soapkit::FastReadDocument(text, fast, encoding);
  XmlReader::Result read = Reader().Read(text, nullptr);
  if (read.doc) {
    // The tree the kit builds when the fast reader declines.
    XmlTree copy;
    copy.Assign(*read.doc);
    const std::string difference = xmloracle::TreeDifference(copy, xmlDocGetRootElement(read.doc.get()));
    FUZZ_CHECK(difference.empty(), "copied tree: " + difference + "\ninput: " + fuzzcheck::Show(text));
  }
  if (!accepted) {
    FUZZ_CHECK(fast.empty() && encoding.empty(), "a declined document left a tree: " + fuzzcheck::Show(text));
    return;
  }
  FUZZ_CHECK(read.doc != nullptr && !read.sawDoctype,
             "accepted, libxml2 refuses: " + read.error + "\ninput: " + fuzzcheck::Show(text));
  FUZZ_CHECK(read.nsWellFormed, "accepted, libxml2 finds a namespace error: " + fuzzcheck::Show(text));
  const std::string declared = xmloracle::Text(read.doc->encoding);
  FUZZ_CHECK(encoding == declared, "encoding \"" + encoding + "\", libxml2 \"" + declared + "\"\ninput: " +
                                       fuzzcheck::Show(text));
  const std::string difference = xmloracle::TreeDifference(fast, xmlDocGetRootElement(read.doc.get()));
  FUZZ_CHECK(difference.empty(), difference + "\ninput: " + fuzzcheck::Show(text));
}

void CheckContent(const std::string& text) {
  static const std::string head = WrapperHead();
  const bool checked = soapkit::FastCheckContent(text, InScope());
  XmlTree fast;
  const XmlTree::Index wrapper = fast.OpenElement("soapkit-value", XmlTree::kNoUri);
  const bool read = soapkit::FastReadContent(text, InScope(), fast);
  FUZZ_CHECK(checked == read, "the check and the read disagree: " + fuzzcheck::Show(text));
  if (!checked) return;
  fast.CloseElement(wrapper);

  // IsWellFormedContent's own libxml2 path, and the whole wrapped text read.
  const XmlReader::Result pushed = Reader().Check(head, text, kWrapperTail);
  FUZZ_CHECK(pushed.error.empty() && !pushed.sawDoctype && pushed.nsWellFormed,
             "accepted content, libxml2 refuses: " + pushed.error + "\ninput: " + fuzzcheck::Show(text));
  const XmlReader::Result whole = Reader().Read(head + text + kWrapperTail, nullptr);
  FUZZ_CHECK(whole.doc != nullptr && whole.nsWellFormed,
             "accepted content, libxml2 refuses it wrapped: " + whole.error + "\ninput: " + fuzzcheck::Show(text));
  const std::string difference = xmloracle::TreeDifference(fast, xmlDocGetRootElement(whole.doc.get()));
  FUZZ_CHECK(difference.empty(), "content: " + difference + "\ninput: " + fuzzcheck::Show(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckDocument(text);
  CheckContent(text);
  // Generated texts grow some tenfold; a few hundred pieces show every
  // interplay of scopes, and keep the run rate up.
  const std::size_t pieces = size < 300 ? size : 300;
  CheckDocument(xmlgen::GenerateDocument(data, pieces));
  const std::string content = xmlgen::Generate(data, pieces);
  CheckContent(content);
  // The same after 1 to 39 more bytes, so that each piece also meets the
  // other places in the fast reader's 16-byte blocks.
  if (size != 0 && data[0] % 40 != 0) CheckContent(std::string(data[0] % 40, 'x') + content);
  return 0;
}
