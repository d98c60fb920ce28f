// The kit's one way into libxml2's parser. A document type declaration is
// caught by the SAX hook that libxml2 calls on seeing "<!DOCTYPE", which
// stops the parser there: no entity is ever declared, loaded or expanded.
// libxml2's default limits (depth, text node size) stay on: no
// XML_PARSE_HUGE.
#include "xml_reader.h"

#include <libxml/dict.h>

#include <climits>

namespace soapkit {

namespace {

// Names are interned in the context's dictionary; a server sending ever new
// element names must not make it grow without end.
constexpr std::size_t kMaxDictEntries = 50000;

constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

void StopAtDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
  *static_cast<bool*>(ctxt->_private) = true;
  xmlStopParser(ctxt);
}

std::string Trimmed(const char* message) {
  std::string m = message != nullptr ? message : "not well-formed";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  return m;
}

}  // namespace

XmlReader::~XmlReader() {
  if (reader_ != nullptr) xmlFreeParserCtxt(reader_);
  if (checker_ != nullptr) xmlFreeParserCtxt(checker_);
}

XmlReader::Result XmlReader::Read(std::string_view text, const char* encoding) {
  return Parse(reader_, true, text, encoding);
}

XmlReader::Result XmlReader::Check(std::string_view text, const char* encoding) {
  return Parse(checker_, false, text, encoding);
}

XmlReader::Result XmlReader::Parse(xmlParserCtxt*& ctxt, bool buildTree, std::string_view text,
                                   const char* encoding) {
  Result result;
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    result.error = "too large to parse";
    return result;
  }
  if (ctxt != nullptr && ctxt->dict != nullptr &&
      static_cast<std::size_t>(xmlDictSize(ctxt->dict)) > kMaxDictEntries) {
    xmlFreeParserCtxt(ctxt);
    ctxt = nullptr;
  }
  if (ctxt == nullptr) {
    ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr) {
      result.error = "out of memory while setting up the XML parser";
      return result;
    }
    // Without tree callbacks libxml2 still checks well-formedness and namespaces.
    if (!buildTree) {
      *ctxt->sax = xmlSAXHandler{};
      ctxt->sax->initialized = XML_SAX2_MAGIC;
    }
    ctxt->_private = &sawDoctype_;
    ctxt->sax->internalSubset = &StopAtDoctype;
  }
  sawDoctype_ = false;
  result.doc.reset(xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, encoding, kOptions));
  result.sawDoctype = sawDoctype_;
  result.nsWellFormed = ctxt->nsWellFormed != 0;
  const bool wellFormed = ctxt->wellFormed != 0 && !result.sawDoctype;
  if (!wellFormed) result.doc.reset();
  if (!wellFormed && !result.sawDoctype) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    result.error = Trimmed(e != nullptr ? e->message : nullptr);
    result.line = e != nullptr ? e->line : 0;
  }
  if (buildTree && wellFormed && !result.doc) result.error = "out of memory while parsing";
  return result;
}

}  // namespace soapkit
