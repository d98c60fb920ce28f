// XML text rules for building requests. Escaping is done here; whether a
// value is well-formed content the fast reader settles when it can, else
// libxml2, which parses the value wrapped in an element that declares the
// namespaces in scope.
#include "xml_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "fast_xml.h"

namespace soapkit {

namespace {

constexpr char kWrapper[] = "soapkit-value";
constexpr char kWrapperEnd[] = "</soapkit-value>";

// Bytes of names, as bits: kStart may start one, kPart continue one (both
// for ASCII; none for any other ASCII byte), kBeyond marks the bytes beyond
// ASCII, which libxml2 judges.
enum : unsigned char { kStart = 1, kPart = 2, kBeyond = 4 };
struct NameBytes {
  unsigned char of[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c) {
      const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
      const bool part = start || (c >= '0' && c <= '9') || c == '.' || c == '-';
      unsigned char bits = 0;
      if (start) bits |= kStart;
      if (part) bits |= kPart;
      if (c >= 0x80) bits |= kBeyond;
      of[c] = bits;
    }
  }
};
constexpr NameBytes kNameBytes;

}  // namespace

bool IsXmlName(std::string_view name) {
  if (name.empty() || name.size() > 1000) return false;
  // ASCII names, the usual case, by the NCName rules for ASCII; libxml2
  // judges the others. The union of the bytes' classes tells whether any
  // lies beyond ASCII.
  unsigned seen = 0;
  for (char c : name) {
    const unsigned k = kNameBytes.of[static_cast<unsigned char>(c)];
    if (k == 0) return false;  // no name holds any other ASCII character (nor a zero byte)
    seen |= k;
  }
  if ((seen & kBeyond) == 0) return (kNameBytes.of[static_cast<unsigned char>(name[0])] & kStart) != 0;
  const std::string copy(name);
  return xmlValidateNCName(reinterpret_cast<const xmlChar*>(copy.c_str()), 0) == 0;
}

bool HasOnlyXmlChars(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // One byte: a control character other than tab, CR and LF, or the start
  // of U+FFFE or U+FFFF (EF BF BE / EF BF BF), neither of which XML carries.
  auto bad = [&](std::size_t i) {
    const unsigned char c = p[i];
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return true;
    return c == 0xEF && i + 2 < n && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF);
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Values run to megabytes: a block of 16 bytes without any byte below 0x20
  // and without 0xEF is passed over whole; only another one is looked into.
  const __m128i k1F = _mm_set1_epi8(0x1F);
  const __m128i kEF = _mm_set1_epi8(static_cast<char>(0xEF));
  for (; i + 16 <= n; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(c, k1F), k1F);
    if (_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(c, kEF))) == 0) continue;
    for (std::size_t j = i; j < i + 16; ++j)
      if (bad(j)) return false;
  }
#endif
  for (; i < n; ++i)
    if (bad(i)) return false;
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
  if (FastCheckContent(content, inScope)) return true;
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
