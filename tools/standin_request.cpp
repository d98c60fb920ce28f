// Parses a request with libxml2 and checks it step by step, so that the
// fault names the first thing that is wrong. A document type declaration
// is refused outright: SOAP messages must not carry one.
#include "tools/standin_request.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>
#include <vector>

#include "tools/standin_shapes.h"

namespace standin {

namespace {

const char kSoapEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kRfcNs[] = "urn:sap-com:document:sap:rfc:functions";

// These deleters let unique_ptr free the libxml2 objects on every early return of ReadRfcRequest.
struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct CtxtFree {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// Turns a null pointer into an empty string, so the comparisons below need no null check of their
// own.
std::string Str(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// Compares the namespace URI and the local name, not the prefix, so a sender may choose any prefix
// for the envelope.
bool Is(const xmlNode* n, const char* ns, const char* localName) {
  return n != nullptr && n->type == XML_ELEMENT_NODE && Str(n->name) == localName && n->ns != nullptr &&
         Str(n->ns->href) == ns;
}

// The search includes n itself: pass children to start and c->next to go on, since passing c again
// would return the same element forever. Whitespace text and comments are skipped.
const xmlNode* FirstElement(const xmlNode* n) {
  for (; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

std::string ParseError(const xmlParserCtxt* ctxt) {
  // libxml2 ends its messages with a line break, which is cut off so that the fault text stays on
  // one line.
  std::string message = Str(reinterpret_cast<const xmlChar*>(ctxt->lastError.message));
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  if (message.empty()) message = "unknown parser error";
  // Some messages already name a line, such as the one for mismatched tags; the number is added
  // only to the others.
  if (message.find("line") == std::string::npos) message += " (line " + std::to_string(ctxt->lastError.line) + ")";
  return message;
}

// The text of the child field path[0]/path[1]/... below `element`.
std::string FieldText(const xmlNode* element, std::initializer_list<const char*> path) {
  const xmlNode* node = element;
  for (const char* step : path) {
    const xmlNode* next = nullptr;
    for (const xmlNode* c = node->children; c != nullptr && next == nullptr; c = c->next)
      if (c->type == XML_ELEMENT_NODE && Str(c->name) == step) next = c;
    // A missing step gives an empty string, the same result as an empty element, so the caller
    // cannot tell the two apart. Steps match by local name, and the first match wins.
    if (next == nullptr) return {};
    node = next;
  }
  // The content is a newly allocated string, so it is copied into text before xmlFree releases it.
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = Str(content);
  xmlFree(content);
  return text;
}

}  // namespace

// libxml2 wants its global state set up before several threads parse, so this is called before the
// server starts.
void InitRequestParser() { xmlInitParser(); }

// The request should come in fresh, because parameterCount is increased from the value it has. On
// false it may be partly filled: functionName is set before its namespace is checked.
bool ReadRfcRequest(const std::string& body, ImportParameter parameter, RfcRequest& request, std::string& problem) {
  if (body.empty()) {
    problem = "the request has no body";
    return false;
  }
  // The parser takes the length as an int, so a larger size would not survive the cast below.
  if (body.size() > static_cast<std::size_t>(INT_MAX)) {
    problem = "the request is too large";
    return false;
  }
  std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) {
    problem = "out of memory while reading the request";
    return false;
  }
  // NONET keeps the parser from fetching anything over the network. NOERROR and NOWARNING only
  // silence its output; the error stays in the context, where ParseError reads it.
  std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(ctxt.get(), body.data(), static_cast<int>(body.size()),
                                                         "request.xml", nullptr,
                                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc || !ctxt->wellFormed) {
    problem = "the request is not well-formed XML: " + ParseError(ctxt.get());
    return false;
  }
  if (doc->intSubset != nullptr) {
    problem = "the request holds a document type declaration, which SOAP does not allow";
    return false;
  }
  const xmlNode* envelope = xmlDocGetRootElement(doc.get());
  if (!Is(envelope, kSoapEnvelopeNs, "Envelope")) {
    problem = "the root element is not a SOAP 1.1 Envelope";
    return false;
  }
  const xmlNode* bodyElement = nullptr;
  // Elements before the Body, such as a Header, are passed over, and the first Body is the one
  // used.
  for (const xmlNode* c = FirstElement(envelope->children); c != nullptr; c = FirstElement(c->next))
    if (Is(c, kSoapEnvelopeNs, "Body")) {
      bodyElement = c;
      break;
    }
  if (bodyElement == nullptr) {
    problem = "the envelope has no SOAP Body";
    return false;
  }
  // Only the first element in the Body is taken as the function; later ones are not looked at.
  const xmlNode* function = FirstElement(bodyElement->children);
  if (function == nullptr) {
    problem = "the SOAP Body holds no function element";
    return false;
  }
  request.functionName = Str(function->name);
  if (function->ns == nullptr || Str(function->ns->href) != kRfcNs) {
    problem = "the function element " + request.functionName + " is not in the namespace " + kRfcNs;
    return false;
  }

  const Shape& shape = parameter == ImportParameter::Material ? MaterialParameterShape() : BomParameterShape();
  const xmlNode* last = nullptr;
  for (const xmlNode* c = FirstElement(function->children); c != nullptr; c = FirstElement(c->next)) {
    // Parameters match by local name alone, without a namespace check, and elements with other
    // names are ignored rather than refused.
    if (Str(c->name) != shape.name) continue;
    if (!CheckShape(c, shape, problem)) return false;
    // With a repeated parameter, each one must pass CheckShape and is counted, but the material
    // number comes from the last: two of them raise parameterCount by 2.
    last = c;
    ++request.parameterCount;
  }
  if (last == nullptr) {
    problem = "the function element " + request.functionName + " holds no " + shape.name;
    return false;
  }
  // The number sits under MATERIAL in one parameter and under HEAD in the other; it is left empty
  // if absent, without an error here.
  request.materialNumber = parameter == ImportParameter::Material ? FieldText(last, {"MATERIAL", "MATNR"})
                                                                  : FieldText(last, {"HEAD", "MATNR"});
  return true;
}

}  // namespace standin
