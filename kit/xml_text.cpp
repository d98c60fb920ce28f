// XML text rules for building requests. Escaping is done here; deciding
// whether a value is well-formed content is left to libxml2, which parses the
// value wrapped in an element that declares the namespaces in scope.
#include "xml_text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>


namespace soapkit {

namespace {

constexpr char kWrapper[] = "soapkit-value";
constexpr char kWrapperEnd[] = "</soapkit-value>";

}  // namespace

bool IsXmlName(std::string_view name) {
  if (name.empty() || name.size() > 1000) return false;
  const std::string copy(name);
  if (copy.size() != std::string(copy.c_str()).size()) return false;  // an embedded zero byte
  return xmlValidateNCName(reinterpret_cast<const xmlChar*>(copy.c_str()), 0) == 0;
}

bool HasOnlyXmlChars(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = p[i];
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
    // U+FFFE and U+FFFF (EF BF BE / EF BF BF) are no XML characters.
    if (c == 0xEF && i + 2 < n && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) return false;
  }
  return true;
}

void AppendEscapedText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;
      default: out.push_back(c);
    }
  }
}

void AppendEscapedAttribute(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out.push_back(c);
    }
  }
}

bool IsWellFormedContent(XmlReader& reader, std::string_view content, const std::vector<NamespaceDecl>& inScope,
                         std::string& error) {
  std::string head = "<";
  head += kWrapper;
  for (const NamespaceDecl& ns : inScope) {
    head += " xmlns:" + ns.prefix + "=\"";
    AppendEscapedAttribute(head, ns.uri);
    head += '"';
  }
  head += '>';
  // The reader substitutes no entity and loads no DTD: the value is checked
  // exactly as a receiver without a DTD reads it.
  const XmlReader::Result read = reader.Check(head, content, kWrapperEnd);
  if (read.sawDoctype) {
    error = "a document type declaration";
    return false;
  }
  if (!read.error.empty()) {
    error = read.error;
    return false;
  }
  if (!read.nsWellFormed) {
    error = "a namespace prefix is not declared";
    return false;
  }
  return true;
}

}  // namespace soapkit
