// The strict reader behind fast_xml.h: one pass over the bytes (16 at a
// time with SSE2), names as views into the text, no allocation of its own.
// Its subset is kept small on purpose (ASCII names, plain attribute values,
// the five predefined entities, UTF-8); every other construct is declined.
#include "fast_xml.h"

#include "platform/codepage.h"

#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soapkit {

namespace {

using Byte = unsigned char;

// Well inside libxml2's limits (element depth 256; 10,000,000 bytes for a
// text node, comment or attribute value; 50,000 for a name) and the kit's
// push-parse bound on one long token (1,000,000 bytes).
constexpr int kMaxDepth = 128;
constexpr std::size_t kMaxRun = 1000000;
constexpr std::size_t kMaxName = 1000;
constexpr std::size_t kMaxAttributes = 16;
constexpr std::size_t kMaxBindings = 64;

constexpr std::string_view kXmlUri = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsUri = "http://www.w3.org/2000/xmlns/";

// Byte classes: each bit marks the bytes at which one scan stops.
enum : Byte {
  kTextStop = 1,     // character data: not plain ASCII, or < & ] CR
  kNameStop = 2,     // not an ASCII name character (letter, digit, . - _)
  kNameStart = 4,    // may start an ASCII name (letter, _)
  kSpace = 8,        // XML white space
  kValueStop = 16,   // attribute values: < & quotes, controls, non-ASCII
  kCommentStop = 32, // comments: '-', controls but white space, non-ASCII
  kCdataStop = 64,   // CDATA: ']', controls but TAB and LF (so CR), non-ASCII
};

// URI characters: of a host (and a path), or of a path only.
enum : Byte { kUriHost = 1, kUriPath = 2 };

struct ByteClasses {
  Byte of[256] = {};
  // Characters of namespace URIs (kUriHost, kUriPath), else 0.
  Byte uri[256] = {};

  constexpr ByteClasses() {
    for (int c = 0; c < 256; ++c) {
      const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      const bool digit = c >= '0' && c <= '9';
      const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      const bool control = c < 0x20 && !space;
      Byte bits = 0;
      if (c >= 0x80 || control || c == '\r' || c == '<' || c == '&' || c == ']') bits |= kTextStop;
      if (!(alpha || digit || c == '.' || c == '-' || c == '_')) bits |= kNameStop;
      if (alpha || c == '_') bits |= kNameStart;
      if (space) bits |= kSpace;
      if (c >= 0x80 || c < 0x20 || c == '<' || c == '&' || c == '"' || c == '\'') bits |= kValueStop;
      if (c >= 0x80 || control || c == '-') bits |= kCommentStop;
      if (c >= 0x80 || control || c == '\r' || c == ']') bits |= kCdataStop;
      of[c] = bits;
      // Unreserved characters and sub-delimiters of RFC 3986, less '&' and
      // '\'' (which attribute values here never hold) and no '%' escapes.
      const bool host = alpha || digit || c == '-' || c == '.' || c == '_' || c == '~' || c == '!' || c == '$' ||
                        c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=';
      uri[c] = host ? kUriHost : c == ':' || c == '@' || c == '/' ? kUriPath : 0;
    }
  }
};

constexpr ByteClasses kClass;

bool Is(Byte c, Byte bits) { return (kClass.of[c] & bits) != 0; }

// The first byte in [p, end) of a class in `bits`, or end.
template <Byte bits>
inline __attribute__((always_inline)) const Byte* ScanTo(const Byte* p, const Byte* end) {
  while (end - p >= 4) {
    if (Is(p[0], bits)) return p;
    if (Is(p[1], bits)) return p + 1;
    if (Is(p[2], bits)) return p + 2;
    if (Is(p[3], bits)) return p + 3;
    p += 4;
  }
  while (p < end && !Is(*p, bits)) ++p;
  return p;
}

#if defined(__SSE2__)
// The same classes for 16 bytes at once: one bit per byte that a scan
// stops at. Each must mark exactly the bytes its class in the table marks.
template <Byte bits>
unsigned BlockStops(__m128i v);

__m128i Bytes(char c) { return _mm_set1_epi8(c); }
__m128i Load(const Byte* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
unsigned Mask(__m128i marked) { return static_cast<unsigned>(_mm_movemask_epi8(marked)); }

// Bytes from lo to hi (unsigned): moved so that lo becomes -128, then one
// signed compare.
__m128i InRange(__m128i v, Byte lo, Byte hi) {
  const __m128i moved = _mm_add_epi8(v, Bytes(static_cast<char>(0x80 - lo)));
  return _mm_cmplt_epi8(moved, Bytes(static_cast<char>(-128 + (hi - lo) + 1)));
}

// Bytes below 0x20 or from 0x80, which are negative as signed bytes.
__m128i ControlOrHigh(__m128i v) { return _mm_cmplt_epi8(v, Bytes(0x20)); }

// All but the plain bytes: 0x20 to 0x7F (positive above 0x1F), TAB and
// LF, less the markup bytes.
template <>
inline unsigned BlockStops<kTextStop>(__m128i v) {
  const __m128i plain = _mm_or_si128(_mm_cmpgt_epi8(v, Bytes(0x1F)), InRange(v, '\t', '\n'));
  const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, Bytes('<')), _mm_cmpeq_epi8(v, Bytes('&'))),
                                      _mm_cmpeq_epi8(v, Bytes(']')));
  return Mask(_mm_andnot_si128(markup, plain)) ^ 0xFFFFu;
}

// All but the name characters: letters of either case, '-' to '9' but
// '/', and '_'.
template <>
inline unsigned BlockStops<kNameStop>(__m128i v) {
  const __m128i letter = InRange(_mm_or_si128(v, Bytes(0x20)), 'a', 'z');
  const __m128i digitDashDot = _mm_andnot_si128(_mm_cmpeq_epi8(v, Bytes('/')), InRange(v, '-', '9'));
  return Mask(_mm_or_si128(_mm_or_si128(letter, digitDashDot), _mm_cmpeq_epi8(v, Bytes('_')))) ^ 0xFFFFu;
}

template <>
inline unsigned BlockStops<kValueStop>(__m128i v) {
  const __m128i quote = _mm_or_si128(_mm_cmpeq_epi8(v, Bytes('"')), _mm_cmpeq_epi8(v, Bytes('\'')));
  const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(v, Bytes('<')), _mm_cmpeq_epi8(v, Bytes('&')));
  return Mask(_mm_or_si128(_mm_or_si128(quote, markup), ControlOrHigh(v)));
}

// ScanTo for runs longer than a block, 16 bytes at a time.
template <Byte bits>
__attribute__((noinline)) const Byte* LongScanTo(const Byte* p, const Byte* end) {
  for (; end - p >= 16; p += 16) {
    const unsigned stops = BlockStops<bits>(Load(p));
    if (stops != 0) return p + __builtin_ctz(stops);
  }
  return ScanTo<bits>(p, end);
}
#endif

// ScanTo by blocks of 16 bytes where SSE2 is at hand. Most runs fit in
// one, which is tested inline; the last few bytes go byte by byte.
template <Byte bits>
inline __attribute__((always_inline)) const Byte* BlockScanTo(const Byte* p, const Byte* end) {
#if defined(__SSE2__)
  if (end - p >= 16) {
    const unsigned stops = BlockStops<bits>(Load(p));
    return stops != 0 ? p + __builtin_ctz(stops) : LongScanTo<bits>(p + 16, end);
  }
#endif
  return ScanTo<bits>(p, end);
}

// Runs that the reader passes over unchanged, up to the first byte it has
// to look at. Plain character data: ASCII, TAB and LF, but no other
// control, no CR (folded with the LF after it) and none of < & ].
inline __attribute__((always_inline)) const Byte* SkipPlainText(const Byte* p, const Byte* end) {
  return BlockScanTo<kTextStop>(p, end);
}
// ASCII name characters.
inline __attribute__((always_inline)) const Byte* SkipNameChars(const Byte* p, const Byte* end) {
  return BlockScanTo<kNameStop>(p, end);
}
// An attribute value as written: printable ASCII but < & and quotes.
inline __attribute__((always_inline)) const Byte* SkipValueChars(const Byte* p, const Byte* end) {
  return BlockScanTo<kValueStop>(p, end);
}

// Equal bytes, for the short runs of names and literals.
bool Same(const Byte* a, const char* b, std::size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != static_cast<Byte>(b[i])) return false;
  return true;
}

// "</" at p, which has two bytes.
inline bool IsEndTagStart(const Byte* p) { return std::memcmp(p, "</", 2) == 0; }

// The length of the XML character that starts with the byte *p >= 0x80, or
// 0 when it is not strict UTF-8 (no overlong forms, no surrogates, at most
// U+10FFFF) or not an XML character (U+FFFE, U+FFFF).
std::size_t Utf8Length(const Byte* p, const Byte* end) {
  const Byte c = *p;
  const std::size_t left = static_cast<std::size_t>(end - p);
  auto tail = [&](std::size_t i) { return (p[i] & 0xC0) == 0x80; };
  if (c < 0xC2) return 0;
  if (c < 0xE0) return left >= 2 && tail(1) ? 2 : 0;
  if (c < 0xF0) {
    if (left < 3 || !tail(2)) return 0;
    const Byte lo = c == 0xE0 ? 0xA0 : 0x80;
    const Byte hi = c == 0xED ? 0x9F : 0xBF;
    if (p[1] < lo || p[1] > hi) return 0;
    if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) return 0;
    return 3;
  }
  if (c < 0xF5) {
    if (left < 4 || !tail(2) || !tail(3)) return 0;
    const Byte lo = c == 0xF0 ? 0x90 : 0x80;
    const Byte hi = c == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= lo && p[1] <= hi ? 4 : 0;
  }
  return 0;
}

// Steps `p` over the XML character starting with the byte *p >= 0x80;
// false when there is none (see Utf8Length).
bool SkipCharacter(const Byte*& p, const Byte* end) {
  const std::size_t n = Utf8Length(p, end);
  p += n;
  return n != 0;
}

// Equal names of `n` bytes at `a` (in an end tag) and `b` (in its start
// tag, earlier in the same text, which ends at `end`), by blocks or words:
// the bytes read past a short name lie inside the text and are masked off.
inline __attribute__((always_inline)) bool SameName(const Byte* a, const Byte* b, std::size_t n,
                                                    const Byte* end) {
#if defined(__SSE2__)
  auto differing = [](const Byte* x, const Byte* y) { return Mask(_mm_cmpeq_epi8(Load(x), Load(y))) ^ 0xFFFFu; };
  for (; n > 16; a += 16, b += 16, n -= 16)
    if (differing(a, b) != 0) return false;
  if (end - a >= 16) return (differing(a, b) & ((1u << n) - 1)) == 0;
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  if (n != 0 && end - a >= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return ((x ^ y) & (~std::uint64_t{0} >> (64 - 8 * n))) == 0;
  }
#else
  (void)end;
#endif
  return Same(a, reinterpret_cast<const char*>(b), n);
}

bool IsXmlCharValue(std::uint32_t v) {
  return v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
         (v >= 0x10000 && v <= 0x10FFFF);
}

// A namespace URI of a plain form that libxml2's URI parser surely accepts:
// scheme ":" followed by either "//" host [":" port] and a path, or a path
// (as in "urn:..."). Queries, fragments, escapes, IP addresses are declined.
bool IsPlainUri(std::string_view uri) {
  const Byte* p = reinterpret_cast<const Byte*>(uri.data());
  const Byte* const end = p + uri.size();
  auto alpha = [](Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](Byte c) { return c >= '0' && c <= '9'; };
  if (p == end || !alpha(*p)) return false;
  ++p;
  while (p < end && (alpha(*p) || digit(*p) || *p == '+' || *p == '-' || *p == '.')) ++p;
  if (end - p < 2 || *p != ':') return false;
  ++p;
  if (*p == '/') {
    if (end - p < 2 || p[1] != '/') return false;
    p += 2;
    const Byte* const host = p;
    while (p < end && kClass.uri[*p] == kUriHost) ++p;
    if (p == host || digit(*host)) return false;
    if (p < end && *p == ':') {
      const Byte* const port = ++p;
      while (p < end && digit(*p)) ++p;
      if (p == port || p - port > 5) return false;
    }
    if (p < end && *p != '/') return false;
  }
  for (; p < end; ++p)
    if (kClass.uri[*p] == 0) return false;
  return true;
}

// The namespaces of SOAP and of SAP's RFC functions, which nearly every
// text here declares, and which are plain URIs.
constexpr std::string_view kCommonUris[] = {"http://schemas.xmlsoap.org/soap/envelope/",
                                            "http://www.w3.org/2003/05/soap-envelope",
                                            "urn:sap-com:document:sap:rfc:functions"};

// A namespace name that may be bound to a prefix or made the default.
bool IsBindableUri(std::string_view uri) {
  for (std::string_view common : kCommonUris)
    if (uri == common) return true;
  return IsPlainUri(uri) && uri != kXmlUri && uri != kXmlnsUri;
}

// The reader's records are trivial types, so that its fixed arrays cost
// nothing to set up.
struct Span {
  const char* data;
  std::size_t size;
  std::string_view view() const { return std::string_view(data, size); }
  static Span Of(std::string_view s) { return Span{s.data(), s.size()}; }
};

struct QName {
  Span raw;
  std::size_t prefixSize;  // 0: no prefix
  std::string_view Raw() const { return raw.view(); }
  std::string_view Prefix() const { return std::string_view(raw.data, prefixSize); }
  std::string_view Local() const {
    return prefixSize == 0 ? raw.view() : std::string_view(raw.data + prefixSize + 1, raw.size - prefixSize - 1);
  }
};

struct Binding {
  Span prefix;             // empty: the default namespace
  Span uri;                // empty: no namespace (xmlns="")
  bool inText;             // declared in the text read (else given in scope)
  XmlTree::Index treeUri;  // XmlTree::kNoUri until the tree has it
};

// What the reader reports to; the checker's sink does nothing.
struct NoTree {
  static constexpr bool kTakesNamespaces = false;
  XmlTree::Index Open(std::string_view, Binding*) { return 0; }
  void Close(XmlTree::Index) {}
  void Text(const Byte*, const Byte*) {}
  void ShortText(const Byte*, const Byte*) {}
  void Char(char) {}
};

// Builds the tree, which names elements by their place in a copy of the
// source and has room reserved for its text (see XmlTree::ReserveTextOf).
class TreeSink {
 public:
  static constexpr bool kTakesNamespaces = true;
  TreeSink(XmlTree& tree, std::string_view source)
      : tree_(tree), source_(source.data()), names_(tree.AddNamesOf(source)) {
    tree.ReserveTextOf(source.size());
  }
  XmlTree::Index Open(std::string_view local, Binding* ns) {
    XmlTree::Index uri = XmlTree::kNoUri;
    if (ns != nullptr) {
      if (ns->treeUri == XmlTree::kNoUri) ns->treeUri = TreeUri(*ns);
      uri = ns->treeUri;
    }
    return tree_.OpenElementAt(names_ + static_cast<std::size_t>(local.data() - source_), local.size(), uri);
  }
  void Close(XmlTree::Index n) { tree_.CloseElement(n); }
  void Text(const Byte* begin, const Byte* end) {
    tree_.AppendReservedText(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
  }
  // At most 16 bytes, with 16 to read at `begin`.
  void ShortText(const Byte* begin, const Byte* end) {
    tree_.AppendShortText(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
  }
  void Char(char c) { tree_.AppendReservedChar(c); }

 private:
  // A URI declared in the text is there as written, in the tree's copy.
  XmlTree::Index TreeUri(const Binding& ns) {
    if (!ns.inText) return tree_.InternUri(ns.uri.view());
    return tree_.AddUriAt(names_ + static_cast<std::size_t>(ns.uri.data - source_), ns.uri.size);
  }

  XmlTree& tree_;
  const char* source_;
  std::size_t names_;  // where the copy of the source starts among the tree's names
};

template <typename Sink>
class Reader {
 public:
  Reader(std::string_view text, Sink sink)
      : p_(reinterpret_cast<const Byte*>(text.data())), end_(p_ + text.size()), sink_(sink) {}

  bool Document(std::string& encoding) {
    if (Left() >= 5 && Same(p_, "<?xml", 5) && !XmlDeclaration(encoding)) return false;
    if (!Misc() || Left() < 2 || *p_ != '<' || !Is(p_[1], kNameStart)) return false;
    return Content<true>() && Misc() && p_ == end_;
  }

  bool Fragment(const std::vector<NamespaceDecl>& inScope) {
    if (inScope.size() > kMaxBindings / 2) return false;
    for (const NamespaceDecl& ns : inScope) {
      if (!IsAsciiNcName(ns.prefix) || IsReservedPrefix(ns.prefix) || !IsBindableUri(ns.uri)) return false;
      if (Lookup(ns.prefix) != nullptr) return false;
      Bind(Span::Of(ns.prefix), Span::Of(ns.uri), false);
    }
    baseDepth_ = 1;  // the element that holds the content
    depth_ = 1;
    return Content<false>() && depth_ == 1;
  }

 private:
  struct Attribute {
    QName name;
    Span value;
    const Binding* ns;
  };
  struct Open {
    const Byte* name;  // as written in the start tag
    XmlTree::Index node;
    std::uint32_t size;
    std::uint32_t scope;  // the bindings in scope outside it, as Scope() packs them
  };

  // The counts of bindings and of default ones among them, in one word
  // that the content loop keeps at hand: defaults in the upper half.
  static_assert(kMaxBindings <= 0xFFFF, "the counts must fit a half word");
  std::uint32_t Scope() const { return static_cast<std::uint32_t>(bindings_ | defaults_ << 16); }
  void SetScope(std::uint32_t scope) {
    bindings_ = scope & 0xFFFF;
    defaults_ = scope >> 16;
  }

  std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }
  bool At(char c) const { return p_ < end_ && *p_ == static_cast<Byte>(c); }
  bool Skip(std::string_view literal) {
    if (Left() < literal.size() || !Same(p_, literal.data(), literal.size())) return false;
    p_ += literal.size();
    return true;
  }
  bool SkipSpace() {
    const Byte* p = p_;
    while (p < end_ && Is(*p, kSpace)) ++p;
    const bool skipped = p != p_;
    p_ = p;
    return skipped;
  }
  static std::string_view View(const Byte* begin, const Byte* end) {
    return std::string_view(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
  }

  static bool IsAsciiNcName(std::string_view s) {
    if (s.empty() || s.size() > kMaxName || !Is(static_cast<Byte>(s[0]), kNameStart)) return false;
    for (char c : s)
      if (Is(static_cast<Byte>(c), kNameStop)) return false;
    return true;
  }
  static bool IsReservedPrefix(std::string_view prefix) { return prefix == "xml" || prefix == "xmlns"; }

  void Bind(Span prefix, Span uri, bool inText) {
    if (prefix.size == 0) ++defaults_;
    binding_[bindings_++] = Binding{prefix, uri, inText, XmlTree::kNoUri};
  }
  Binding* Lookup(std::string_view prefix) {
    for (std::size_t i = bindings_; i-- > 0;)
      if (binding_[i].prefix.view() == prefix) return &binding_[i];
    return nullptr;
  }

  // NCName or NCName:NCName, ASCII only, p_ at a name start character; a
  // name running on into a third part or a non-ASCII character is declined.
  bool Name(QName& q) {
    const Byte* const start = p_;
    const Byte* p = SkipNameChars(p_ + 1, end_);
    q.prefixSize = 0;
    if (p < end_ && *p == ':') {
      q.prefixSize = static_cast<std::size_t>(p - start);
      ++p;
      if (p == end_ || !Is(*p, kNameStart)) return false;
      p = SkipNameChars(p + 1, end_);
      if (p < end_ && *p == ':') return false;
    }
    if (p < end_ && *p >= 0x80) return false;
    const std::size_t size = static_cast<std::size_t>(p - start);
    if (size > kMaxName) return false;
    q.raw = Span{reinterpret_cast<const char*>(start), size};
    p_ = p;
    return true;
  }

  // S? '=' S? and a quoted value of XML characters without '<', '&' or the
  // white space that attribute-value normalisation would change.
  bool AttributeValue(Span& value) {
    SkipSpace();
    if (!At('=')) return false;
    ++p_;
    SkipSpace();
    if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return false;
    const Byte quote = *p_;
    const Byte* const start = p_ + 1;
    const Byte* p = start;
    while (true) {
      p = SkipValueChars(p, end_);
      if (p == end_) return false;
      if (*p == quote) break;
      if (*p == '"' || *p == '\'') {
        ++p;
      } else if (*p >= 0x80) {
        if (!SkipCharacter(p, end_)) return false;
      } else {
        return false;
      }
    }
    if (static_cast<std::size_t>(p - start) >= kMaxRun) return false;
    value = Span{reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start)};
    p_ = p + 1;
    return true;
  }

  // "<?xml" S version [S encoding] [S standalone] S? "?>", with version
  // "1.0" and an encoding of UTF-8 in any case; anything else (another
  // encoding above all) is left to libxml2.
  bool XmlDeclaration(std::string& encoding) {
    p_ += 5;
    if (!SkipSpace()) return false;
    std::string_view value;
    auto pseudoAttribute = [&](std::string_view name) {
      if (!Skip(name)) return false;
      SkipSpace();
      if (!At('=')) return false;
      ++p_;
      SkipSpace();
      if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return false;
      const Byte quote = *p_++;
      const Byte* start = p_;
      while (p_ < end_ && *p_ != quote && p_ - start < 16) ++p_;
      if (!At(static_cast<char>(quote))) return false;
      value = View(start, p_++);
      return true;
    };
    if (!pseudoAttribute("version") || value != "1.0") return false;
    bool space = SkipSpace();
    if (space && Left() >= 8 && Same(p_, "encoding", 8)) {
      if (!pseudoAttribute("encoding") || value.size() != 5) return false;
      for (std::size_t i = 0; i < 5; ++i) {
        const char c = value[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != "utf-8"[i]) return false;
      }
      encoding.assign(value.data(), value.size());
      space = SkipSpace();
    }
    if (space && Left() >= 10 && Same(p_, "standalone", 10)) {
      if (!pseudoAttribute("standalone") || (value != "yes" && value != "no")) return false;
      SkipSpace();
    }
    return Skip("?>");
  }

  // White space and comments around the document element.
  bool Misc() {
    while (true) {
      SkipSpace();
      if (Left() < 4 || !Same(p_, "<!--", 4)) return true;
      if (!Comment()) return false;
    }
  }

  // "<!--" ... "-->" without "--" inside; p_ at "<!--".
  bool Comment() {
    const Byte* const start = p_ + 4;
    const Byte* p = start;
    while (true) {
      p = ScanTo<kCommentStop>(p, end_);
      if (p == end_) return false;
      if (*p == '-') {
        if (end_ - p >= 2 && p[1] == '-') break;
        ++p;
      } else if (*p >= 0x80) {
        if (!SkipCharacter(p, end_)) return false;
      } else {
        return false;
      }
    }
    // "--" must end the comment.
    if (end_ - p < 3 || p[2] != '>' || static_cast<std::size_t>(p - start) >= kMaxRun) return false;
    p_ = p + 3;
    run_ = 0;
    return true;
  }

  // "<![CDATA[" ... "]]>"; p_ at "<![CDATA[". Its text counts to the run.
  bool Cdata() {
    const Byte* const start = p_ + 9;
    const Byte* piece = start;
    const Byte* p = start;
    while (true) {
      p = ScanTo<kCdataStop>(p, end_);
      if (p == end_) return false;
      const Byte c = *p;
      if (c == ']') {
        if (end_ - p >= 3 && p[1] == ']' && p[2] == '>') break;
        ++p;
      } else if (c >= 0x80) {
        if (!SkipCharacter(p, end_)) return false;
      } else if (c == '\r') {
        sink_.Text(piece, p);
        sink_.Char('\n');
        ++p;
        if (p < end_ && *p == '\n') ++p;
        piece = p;
      } else {
        return false;
      }
    }
    sink_.Text(piece, p);
    if ((run_ += static_cast<std::size_t>(p - start) + 12) >= kMaxRun) return false;
    p_ = p + 3;
    return true;
  }

  // "&name;" for the five predefined entities, "&#N;" and "&#xH;" for XML
  // characters; p_ at '&'.
  bool Reference() {
    const Byte* const start = p_++;
    if (At('#')) {
      ++p_;
      const bool hex = At('x');
      if (hex) ++p_;
      std::uint32_t value = 0;
      const Byte* const digits = p_;
      for (; p_ < end_ && p_ - digits <= 8; ++p_) {
        const Byte c = *p_;
        std::uint32_t d;
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
          d = (c | 0x20) - 'a' + 10;
        else
          break;
        value = value * (hex ? 16 : 10) + d;
      }
      if (p_ == digits || p_ - digits > 8 || !At(';') || !IsXmlCharValue(value)) return false;
      ++p_;
      char utf8[4];
      const std::size_t n = platform::EncodeUtf8(static_cast<char32_t>(value), utf8);
      for (std::size_t i = 0; i < n; ++i) sink_.Char(utf8[i]);
    } else {
      static constexpr struct {
        std::string_view name;
        char c;
      } kEntities[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
      bool found = false;
      for (const auto& e : kEntities)
        if (Skip(e.name)) {
          sink_.Char(e.c);
          found = true;
          break;
        }
      if (!found) return false;
    }
    run_ += static_cast<std::size_t>(p_ - start);
    return true;
  }

  // Character data up to the next '<' or the end; p_ stays at the '<'.
  bool Text() {
    if (p_ < end_ && *p_ == '<') return true;
    const Byte* piece = p_;
    const Byte* p = p_;
    while (true) {
      p = SkipPlainText(p, end_);
      if (p == end_ || *p == '<') break;
      const Byte c = *p;
      if (c >= 0x80) {
        if (!SkipCharacter(p, end_)) return false;
      } else if (c == ']') {
        if (end_ - p >= 3 && p[1] == ']' && p[2] == '>') return false;
        ++p;
      } else if (c == '\r') {
        sink_.Text(piece, p);
        sink_.Char('\n');
        ++p;
        if (p < end_ && *p == '\n') ++p;
        run_ += static_cast<std::size_t>(p - piece);
        piece = p;
      } else if (c == '&') {
        sink_.Text(piece, p);
        run_ += static_cast<std::size_t>(p - piece);
        p_ = p;
        if (!Reference()) return false;
        piece = p = p_;
      } else {
        return false;
      }
    }
    if (p != piece) {
      sink_.Text(piece, p);
      run_ += static_cast<std::size_t>(p - piece);
    }
    p_ = p;
    return run_ < kMaxRun;
  }

  // The attributes of a start tag up to and including its end: kOpen or
  // kEmpty (for "/>"), or kDecline.
  enum TagEnd { kDecline, kOpen, kEmpty };
  TagEnd Attributes() {
    TagEnd tagEnd;
    Attribute atts[kMaxAttributes];
    std::size_t count = 0;
    bool prefixed = false;  // any attribute in a namespace (less xml:)
    while (true) {
      const bool space = SkipSpace();
      if (p_ == end_) return kDecline;
      if (*p_ == '>') {
        ++p_;
        tagEnd = kOpen;
        break;
      }
      if (*p_ == '/') {
        if (!Skip("/>")) return kDecline;
        tagEnd = kEmpty;
        break;
      }
      if (!space || count == kMaxAttributes || !Is(*p_, kNameStart)) return kDecline;
      Attribute& a = atts[count];
      if (!Name(a.name) || !AttributeValue(a.value)) return kDecline;
      for (std::size_t j = 0; j < count; ++j)
        if (atts[j].name.Raw() == a.name.Raw()) return kDecline;
      ++count;
      // Declarations are bound as they come: they hold for the element and
      // all its attributes, which are resolved once the tag is read.
      std::string_view declared;
      if (a.name.prefixSize == 0) {
        if (a.name.Raw() != "xmlns") continue;
        if (a.value.size != 0 && !IsBindableUri(a.value.view())) return kDecline;
      } else if (a.name.Prefix() == "xmlns") {
        declared = a.name.Local();
        if (IsReservedPrefix(declared) || !IsBindableUri(a.value.view())) return kDecline;
      } else {
        prefixed = prefixed || a.name.Prefix() != "xml";
        continue;
      }
      if (bindings_ == kMaxBindings) return kDecline;
      Bind(Span::Of(declared), a.value, true);
    }
    if (prefixed && !ResolveAttributes(atts, count)) return kDecline;
    return tagEnd;
  }

  // Prefixed attributes: bound, and no two with the same expanded name.
  bool ResolveAttributes(Attribute* atts, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      Attribute& a = atts[i];
      a.ns = nullptr;
      const std::string_view prefix = a.name.Prefix();
      if (prefix.empty() || prefix == "xmlns" || prefix == "xml") continue;
      a.ns = Lookup(prefix);
      if (a.ns == nullptr) return false;
      for (std::size_t j = 0; j < i; ++j)
        if (atts[j].ns != nullptr && atts[j].name.Local() == a.name.Local() &&
            atts[j].ns->uri.view() == a.ns->uri.view())
          return false;
    }
    return true;
  }

  // After the name of a start tag: how its element stands in the namespaces
  // declared so far (and by its own attributes), or false.
  bool Resolve(const QName& name, Binding*& ns) {
    ns = nullptr;
    if (name.prefixSize != 0) {
      const std::string_view prefix = name.Prefix();
      return !IsReservedPrefix(prefix) && (ns = Lookup(prefix)) != nullptr;
    }
    if (defaults_ != 0 && (ns = Lookup(std::string_view())) != nullptr && ns->uri.size == 0) ns = nullptr;
    return true;
  }

#if defined(__SSE2__)
  // Where plain text after the start tag `name` (`size` bytes) stops, in
  // the tag's block of 16 bytes from the name, or the block's end. Most
  // such texts are name characters up to a '<', which the name's stops
  // show already; only other texts need the text classes.
  static inline __attribute__((always_inline)) const Byte* TextStop(const Byte* name, __m128i block,
                                                                    unsigned nameStops, unsigned size) {
    const Byte* const text = name + size + 1;
    const unsigned otherStops = nameStops >> (size + 1);
    if (otherStops == 0) return name + 16;  // name characters to the block's end: plain text
    const Byte* const stop = text + __builtin_ctz(otherStops);
    if (*stop == '<') return stop;
    const unsigned textStops = BlockStops<kTextStop>(block) >> (size + 1);
    return textStops != 0 ? text + __builtin_ctz(textStops) : name + 16;
  }

  // The end tag at p (which has kTagRoom bytes) closing `e` as written,
  // "</" name ">", for a name of up to 16 bytes; false for any other.
  static inline __attribute__((always_inline)) bool EndsElement(const Byte* p, const Open& e) {
    if (e.size > 16) return false;
    // Equal bytes from the name on; ~equal has bits above 15, so at most 16.
    const unsigned equal = Mask(_mm_cmpeq_epi8(Load(p + 2), Load(e.name)));
    return static_cast<unsigned>(__builtin_ctz(~equal)) >= e.size && p[2 + e.size] == '>';
  }

  // The commonest start tags, `<name>` and `<name/>` with a name of at most
  // 15 ASCII name characters (no prefix, no attributes), read from the 16
  // bytes after the '<'. Those mostly hold the text after the tag too, and
  // often the "</" of a leaf's end tag, which closes the element here.
  // Needs p at a '<' followed by a byte above '9', kTagRoom bytes ahead,
  // room on the stack and, for the tree, no default namespace in scope.
  // Returns where reading goes on (with the element on the stack if it is
  // still open), or null when the tag has another form: nothing is read
  // then, and `nameEnd` is where the name stops if the block held it.
  static constexpr std::ptrdiff_t kTagRoom = 1 + 16 + 2 + 16;  // '<', the block, "</", the end tag's block
  inline __attribute__((always_inline)) const Byte* SimpleStartTag(const Byte* p, Open*& top, std::size_t& run,
                                                                   std::uint32_t scope, const Byte*& nameEnd) {
    const Byte* const name = p + 1;
    const __m128i block = Load(name);
    const unsigned nameStops = BlockStops<kNameStop>(block);
    // 1 to 15 name characters; with p[1] > '9' the first is a letter or '_'.
    const unsigned size = static_cast<unsigned>(__builtin_ctz(nameStops | 0x10000u));
    if (size - 1 >= 15) return nullptr;
    nameEnd = name + size;
    const Byte* const text = nameEnd + 1;
    if (*nameEnd != '>') {
      if (*nameEnd != '/' || *text != '>') return nullptr;
      sink_.Close(sink_.Open(View(name, nameEnd), nullptr));
      run = 0;
      return text + 1;
    }
    const XmlTree::Index node = sink_.Open(View(name, nameEnd), nullptr);
    const Byte* const t = TextStop(name, block, nameStops, size);
    sink_.ShortText(text, t);
    // An end tag right after the text: its name and '>' against the start
    // tag's (~equal has bits above 15, so the count stops at 16).
    if (IsEndTagStart(t) && static_cast<unsigned>(__builtin_ctz(~Mask(_mm_cmpeq_epi8(Load(t + 2), block)))) > size) {
      sink_.Close(node);
      run = 0;
      return t + size + 3;
    }
    *top++ = Open{name, node, size, scope};
    run = static_cast<std::size_t>(t - text);
    return t;
  }
#endif

  // Content up to the end of the document element (document) or of the
  // text (fragment). The usual steps (plain text, a start tag without
  // attributes, an end tag) are done here on local copies of the state;
  // the rest in the helpers, which work on the members.
  template <bool document>
  bool Content() {
    const Byte* p = p_;
    const Byte* const end = end_;
    Open* top = open_ + depth_;  // above the innermost open element
    Open* const base = open_ + baseDepth_;
    std::size_t run = run_;
    std::uint32_t scope = Scope();
    auto save = [&]() {
      p_ = p;
      depth_ = static_cast<int>(top - open_);
      run_ = run;
      SetScope(scope);
    };
    // After a helper, which leaves the open elements as they are.
    auto load = [&]() {
      p = p_;
      run = run_;
      scope = Scope();
    };
    // The element `e` has just been closed; true when that ended the document.
    auto closed = [&](const Open& e) {
      sink_.Close(e.node);
      scope = e.scope;
      run = 0;
      return document && top == base;
    };
    // Plain character data from p up to `q`.
    auto plainText = [&](const Byte* q) {
      sink_.Text(p, q);
      run += static_cast<std::size_t>(q - p);
      p = q;
      return run < kMaxRun;
    };
    while (true) {
      if (p == end) {
        save();
        return !document;
      }
      if (*p != '<') {
        if (!plainText(SkipPlainText(p, end))) return false;
        if (p == end) continue;
        if (*p != '<') {
          save();
          if (!Text()) return false;
          load();
          continue;
        }
      }
      // At '<', so p < end.
      const Byte* nameEnd = nullptr;  // where a start tag's name stops, once known
#if defined(__SSE2__)
      // The usual tags, read from blocks of 16 bytes; what they decline is
      // read again below.
      if (end - p >= kTagRoom) {
        if (p[1] == '/') {
          if (top != base && EndsElement(p, top[-1])) {
            const Open& e = *--top;
            p += e.size + 3;
            if (closed(e)) {
              save();
              return true;
            }
            continue;
          }
        } else if (p[1] > '9' && top != open_ + kMaxDepth && (!Sink::kTakesNamespaces || scope <= 0xFFFF)) {
          // (Unprefixed elements take their namespace from a default one,
          // if any is in scope, which only the tree needs to know.)
          if (const Byte* const after = SimpleStartTag(p, top, run, scope, nameEnd)) {
            p = after;
            if (document && top == base) {
              save();
              return true;
            }
            continue;
          }
        }
      }
#endif
      if (p + 1 == end) return false;
      const Byte next = p[1];
      if (next == '/') {
        if (top == base) return false;
        const Open& e = *--top;
        const Byte* q = p + 2;
        if (static_cast<std::size_t>(end - q) <= e.size || !SameName(q, e.name, e.size, end)) return false;
        q += e.size;
        if (*q != '>') {
          while (q < end && Is(*q, kSpace)) ++q;
          if (q == end || *q != '>') return false;
        }
        p = q + 1;
        if (closed(e)) {
          save();
          return true;
        }
      } else if (Is(next, kNameStart)) {
        // The element's name, NCName or NCName:NCName, ASCII only.
        const Byte* const name = p + 1;
        const Byte* q = nameEnd != nullptr ? nameEnd : SkipNameChars(name + 1, end);
        if (q == end) return false;
        std::size_t prefixSize = 0;
        if (*q == ':') {
          prefixSize = static_cast<std::size_t>(q - name);
          ++q;
          if (q == end || !Is(*q, kNameStart)) return false;
          q = SkipNameChars(q + 1, end);
          if (q == end || *q == ':') return false;
        }
        const std::size_t size = static_cast<std::size_t>(q - name);
        if (size > kMaxName) return false;
        const QName qname{Span{reinterpret_cast<const char*>(name), size}, prefixSize};
        const std::uint32_t outer = scope;
        bool empty = false;
        if (*q == '>') {
          p = q + 1;
        } else if (*q == '/' && end - q >= 2 && q[1] == '>') {
          p = q + 2;
          empty = true;
        } else {
          if (*q >= 0x80) return false;  // a name going on beyond ASCII
          save();
          p_ = q;
          const TagEnd tagEnd = Attributes();
          if (tagEnd == kDecline) return false;
          empty = tagEnd == kEmpty;
          load();
        }
        Binding* ns = nullptr;
        if (prefixSize != 0 || scope > 0xFFFF) {
          SetScope(scope);
          if (!Resolve(qname, ns)) return false;
        }
        if (top == open_ + kMaxDepth) return false;
        const XmlTree::Index node = sink_.Open(qname.Local(), ns);
        run = 0;
        if (empty) {
          sink_.Close(node);
          scope = outer;
          if (document && top == base) {
            save();
            return true;
          }
        } else {
          *top++ = Open{name, node, static_cast<std::uint32_t>(size), outer};
        }
      } else if (next == '!') {
        save();
        if (Left() >= 4 && Same(p_, "<!--", 4)) {
          if (!Comment()) return false;
        } else if (Left() >= 9 && Same(p_, "<![CDATA[", 9)) {
          if (!Cdata()) return false;
        } else {
          return false;
        }
        load();
      } else {
        return false;
      }
    }
  }

  const Byte* p_;
  const Byte* const end_;
  Sink sink_;
  std::size_t run_ = 0;  // bytes of character data since the last tag or comment
  int depth_ = 0;
  int baseDepth_ = 0;
  Open open_[kMaxDepth];
  Binding binding_[kMaxBindings];
  std::size_t bindings_ = 0;
  std::size_t defaults_ = 0;  // default namespace declarations among them
};

bool TooLarge(std::string_view text) { return text.size() > static_cast<std::size_t>(INT_MAX) / 2; }

}  // namespace

bool FastReadDocument(std::string_view text, XmlTree& tree, std::string& encoding) {
  tree.Clear();
  encoding.clear();
  if (TooLarge(text)) return false;
  Reader<TreeSink> reader(text, TreeSink(tree, text));
  if (reader.Document(encoding)) return true;
  tree.Clear();
  encoding.clear();
  return false;
}

bool FastCheckContent(std::string_view content, const std::vector<NamespaceDecl>& inScope) {
  if (TooLarge(content)) return false;
  Reader<NoTree> reader(content, NoTree());
  return reader.Fragment(inScope);
}

bool FastReadContent(std::string_view content, const std::vector<NamespaceDecl>& inScope, XmlTree& tree) {
  if (TooLarge(content)) return false;
  Reader<TreeSink> reader(content, TreeSink(tree, content));
  return reader.Fragment(inScope);
}

}  // namespace soapkit
