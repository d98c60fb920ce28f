// The kit's one way into libxml2's parser. A document type declaration is
// caught by the SAX hook that libxml2 calls on seeing "<!DOCTYPE", which
// stops the parser there: no entity is ever declared, loaded or expanded.
// libxml2's default limits (depth, text node size) stay on: no
// XML_PARSE_HUGE.
#include "xml_reader.h"

#include <libxml/dict.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <climits>

namespace soapkit {

namespace {

// Names are interned in the context's dictionary; a server sending ever new
// element names must not make it grow without end.
constexpr std::size_t kMaxDictEntries = 50000;

// Pushed input is fed in slices of this size.
constexpr std::size_t kSlice = 256 * 1024;

// The push parser lacks two limits of the whole-text parser: the element
// depth (256 without XML_PARSE_HUGE) and the 10 MB lookup over one long
// token. A pushed text coming near either is judged by the whole-text
// parser instead, so that both ways refuse the same texts.
constexpr int kMaxDepth = 256;
constexpr std::size_t kLongToken = 1000000;

constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

template <typename Hooks>
Hooks& HooksOf(void* ctx) {
  return *static_cast<Hooks*>(static_cast<xmlParserCtxt*>(ctx)->_private);
}

template <typename Hooks>
void StopAtDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  HooksOf<Hooks>(ctx).sawDoctype = true;
  xmlStopParser(static_cast<xmlParserCtxt*>(ctx));
}

template <typename Hooks>
void Unusual(xmlParserCtxt* ctxt) {
  HooksOf<Hooks>(ctxt).unusual = true;
  xmlStopParser(ctxt);
}

template <typename Hooks>
void OnStart(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int nbAttributes,
             int, const xmlChar** attributes) {
  auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
  HooksOf<Hooks>(ctx).textRun = 0;
  if (ctxt->nameNr >= kMaxDepth) return Unusual<Hooks>(ctxt);
  for (int i = 0; i < nbAttributes; ++i)
    if (static_cast<std::size_t>(attributes[i * 5 + 4] - attributes[i * 5 + 3]) > kLongToken)
      return Unusual<Hooks>(ctxt);
}

template <typename Hooks>
void OnEnd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  HooksOf<Hooks>(ctx).textRun = 0;
}

template <typename Hooks>
void OnText(void* ctx, const xmlChar*, int len) {
  Hooks& hooks = HooksOf<Hooks>(ctx);
  hooks.textRun += static_cast<std::size_t>(len);
  if (hooks.textRun > kLongToken) Unusual<Hooks>(static_cast<xmlParserCtxt*>(ctx));
}

template <typename Hooks>
void OnOther(void* ctx, const xmlChar* text) {
  HooksOf<Hooks>(ctx).textRun = 0;
  if (text != nullptr && xmlStrlen(text) > static_cast<int>(kLongToken)) Unusual<Hooks>(static_cast<xmlParserCtxt*>(ctx));
}

template <typename Hooks>
void OnPi(void* ctx, const xmlChar*, const xmlChar* data) {
  OnOther<Hooks>(ctx, data);
}

// libxml2 reports some errors (encoding conversions among them) through its
// thread's generic handler, which prints to stderr: a library must never write
// into its host's streams. Errors stay readable from the parser context.
void IgnoreGeneric(void*, const char*, ...) {}
void IgnoreStructured(void*, xmlErrorPtr) {}

class SilentErrors {
 public:
  SilentErrors()
      : generic_(xmlGenericError),
        genericContext_(xmlGenericErrorContext),
        structured_(xmlStructuredError),
        structuredContext_(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(nullptr, &IgnoreGeneric);
    xmlSetStructuredErrorFunc(nullptr, &IgnoreStructured);
  }
  ~SilentErrors() {
    xmlSetGenericErrorFunc(genericContext_, generic_);
    xmlSetStructuredErrorFunc(structuredContext_, structured_);
  }
  SilentErrors(const SilentErrors&) = delete;
  SilentErrors& operator=(const SilentErrors&) = delete;

 private:
  xmlGenericErrorFunc generic_;
  void* genericContext_;
  xmlStructuredErrorFunc structured_;
  void* structuredContext_;
};

std::string Trimmed(const char* message) {
  std::string m = message != nullptr ? message : "not well-formed";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  return m;
}

}  // namespace

XmlReader::~XmlReader() {
  if (reader_ != nullptr) xmlFreeParserCtxt(reader_);
  if (checker_ != nullptr) xmlFreeParserCtxt(checker_);
  if (reChecker_ != nullptr) xmlFreeParserCtxt(reChecker_);
}

XmlReader::Result XmlReader::Read(std::string_view text, const char* encoding) {
  return Parse(reader_, true, text, encoding);
}

void XmlReader::Recycle(xmlParserCtxt*& ctxt) {
  if (ctxt != nullptr && ctxt->dict != nullptr &&
      static_cast<std::size_t>(xmlDictSize(ctxt->dict)) > kMaxDictEntries) {
    xmlFreeParserCtxt(ctxt);
    ctxt = nullptr;
  }
}

void XmlReader::Finish(xmlParserCtxt* ctxt, Result& result) const {
  result.sawDoctype = hooks_.sawDoctype;
  result.nsWellFormed = ctxt->nsWellFormed != 0;
  const bool wellFormed = ctxt->wellFormed != 0 && !result.sawDoctype;
  if (!wellFormed) result.doc.reset();
  if (!wellFormed && !result.sawDoctype) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    result.error = Trimmed(e != nullptr ? e->message : nullptr);
    result.line = e != nullptr ? e->line : 0;
  }
}

XmlReader::Result XmlReader::Check(std::string_view head, std::string_view content, std::string_view tail) {
  SilentErrors silent;
  Result result;
  if (head.size() + content.size() + tail.size() > static_cast<std::size_t>(INT_MAX)) {
    result.error = "too large to parse";
    return result;
  }
  Recycle(checker_);
  if (checker_ == nullptr) {
    // Without tree callbacks libxml2 still checks well-formedness and namespaces.
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = &StopAtDoctype<Hooks>;
    sax.startElementNs = &OnStart<Hooks>;
    sax.endElementNs = &OnEnd<Hooks>;
    sax.characters = &OnText<Hooks>;
    sax.comment = &OnOther<Hooks>;
    sax.processingInstruction = &OnPi<Hooks>;
    checker_ = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (checker_ == nullptr) {
      result.error = "out of memory while setting up the XML parser";
      return result;
    }
    checker_->_private = &hooks_;
  } else if (xmlCtxtResetPush(checker_, nullptr, 0, nullptr, nullptr) != 0) {
    result.error = "out of memory while setting up the XML parser";
    return result;
  }
  // No encoding given: the text is UTF-8, which libxml2 reads in place
  // rather than through a conversion buffer.
  xmlCtxtUseOptions(checker_, kOptions);
  hooks_ = Hooks{};

  auto feed = [&](std::string_view piece, bool last) {
    xmlParseChunk(checker_, piece.data(), static_cast<int>(piece.size()), last ? 1 : 0);
  };
  feed(head, false);
  // A large value goes in slices so that the parser's buffer stays small. A
  // slice ends after a '>' where it can, else at a character boundary.
  std::string_view rest = content;
  while (rest.size() > kSlice && !checker_->disableSAX) {
    std::size_t cut = rest.rfind('>', kSlice - 1);
    if (cut == std::string_view::npos || cut < kSlice / 2) {
      cut = kSlice;
      while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
    } else {
      ++cut;
    }
    feed(rest.substr(0, cut), false);
    rest.remove_prefix(cut);
  }
  feed(rest, false);
  feed(tail, true);
  if (checker_->wellFormed != 0 && !hooks_.unusual && !hooks_.sawDoctype) {
    result.nsWellFormed = checker_->nsWellFormed != 0;
    return result;
  }

  // A refusal (rare) is judged and worded by the whole-text parser, as
  // libxml2 reports it for the complete document.
  std::string whole;
  whole.reserve(head.size() + content.size() + tail.size());
  whole.append(head).append(content).append(tail);
  return Parse(reChecker_, false, whole, "UTF-8");
}

XmlReader::Result XmlReader::Parse(xmlParserCtxt*& ctxt, bool buildTree, std::string_view text,
                                   const char* encoding) {
  SilentErrors silent;
  Result result;
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    result.error = "too large to parse";
    return result;
  }
  Recycle(ctxt);
  if (ctxt == nullptr) {
    ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr) {
      result.error = "out of memory while setting up the XML parser";
      return result;
    }
    if (!buildTree) {
      *ctxt->sax = xmlSAXHandler{};
      ctxt->sax->initialized = XML_SAX2_MAGIC;
    }
    ctxt->_private = &hooks_;
    ctxt->sax->internalSubset = &StopAtDoctype<Hooks>;
  }
  hooks_ = Hooks{};
  result.doc.reset(xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, encoding, kOptions));
  Finish(ctxt, result);
  const bool wellFormed = ctxt->wellFormed != 0 && !result.sawDoctype;
  if (buildTree && wellFormed && !result.doc) result.error = "out of memory while parsing";
  return result;
}

}  // namespace soapkit
