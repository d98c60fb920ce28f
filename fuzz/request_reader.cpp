// The request reader: libxml2 parses the text, then the method element's
// children are copied into plain trees that the oracle compares.
#include "fuzz/request_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

namespace fuzzrequest {
namespace {

// Lets unique_ptr free the document on every return path of Parameters.
struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

const xmlNode* FirstElement(const xmlNode* n) {
  for (; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

// Copies recursively, so the result outlives the document. Names come without their prefix, and
// text on both sides of a child is joined: <a>x<b>y</b>z</a> gives "xz" for a, with "y" in its
// child b. Comments and processing instructions are dropped.
inputmodel::Node Tree(const xmlNode* element) {
  inputmodel::Node node;
  node.name = reinterpret_cast<const char*>(element->name);
  for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) {
      node.children.push_back(Tree(c));
    } else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ENTITY_REF_NODE) {
      // xmlNodeGetContent returns a fresh copy that the caller must release with xmlFree.
      xmlChar* text = xmlNodeGetContent(c);
      if (text != nullptr) node.text += reinterpret_cast<const char*>(text);
      xmlFree(text);
    }
  }
  return node;
}

}  // namespace

bool Parameters(const std::string& request, const char* encoding, std::vector<inputmodel::Node>& params,
                std::string& error) {
  params.clear();
  if (request.size() > static_cast<std::size_t>(INT_MAX)) return false;
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // Makes the given encoding win over the one named in the XML declaration.
  if (encoding != nullptr) options |= XML_PARSE_IGNORE_ENC;
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlReadMemory(request.data(), static_cast<int>(request.size()), "request.xml", encoding, options));
  if (!doc) {
    // NOERROR only stops libxml2 from printing; the error is still recorded and can be fetched
    // here.
    const xmlError* e = xmlGetLastError();
    error = std::string("not well-formed: ") + (e != nullptr && e->message != nullptr ? e->message : "?");
    return false;
  }
  const xmlNode* envelope = xmlDocGetRootElement(doc.get());
  const xmlNode* body = envelope != nullptr ? FirstElement(envelope->children) : nullptr;
  // Steps over siblings such as a Header; comparing the local name accepts whatever prefix the
  // envelope uses.
  while (body != nullptr && std::strcmp(reinterpret_cast<const char*>(body->name), "Body") != 0)
    body = FirstElement(body->next);
  const xmlNode* method = body != nullptr ? FirstElement(body->children) : nullptr;
  if (method == nullptr) {
    error = "no method element in the body";
    return false;
  }
  // FirstElement skips the whitespace and comments between parameters, so params holds elements
  // only, in document order.
  for (const xmlNode* p = FirstElement(method->children); p != nullptr; p = FirstElement(p->next))
    params.push_back(Tree(p));
  return true;
}

}  // namespace fuzzrequest
