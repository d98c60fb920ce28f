// Checking and querying answers over the libxml2 tree. The tree is read
// only, never changed, so queries cost a walk down the path's steps.
#include "answer.h"

#include <cstring>
#include <vector>

#include "xml_text.h"

namespace soapkit {

namespace {

constexpr char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

bool NameIs(const xmlNode* node, const char* local) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), local) == 0;
}

bool NamespaceIs(const xmlNode* node, const char* uri) {
  return node->ns != nullptr && node->ns->href != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(node->ns->href), uri) == 0;
}

const xmlNode* FirstElement(const xmlNode* parent) {
  for (const xmlNode* n = parent->children; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

const xmlNode* ChildNamed(const xmlNode* parent, std::string_view local) {
  for (const xmlNode* n = parent->children; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE && local == reinterpret_cast<const char*>(n->name)) return n;
  return nullptr;
}

std::string Content(const xmlNode* node) {
  if (node == nullptr) return {};
  xmlChar* text = xmlNodeGetContent(node);
  std::string out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return out;
}

// SOAP 1.1 names first, then the SOAP 1.2 path (Code/Value, Reason/Text, Role).
Fault ReadFault(const xmlNode* fault) {
  Fault f;
  const xmlNode* n = ChildNamed(fault, "faultcode");
  if (n == nullptr && (n = ChildNamed(fault, "Code")) != nullptr) n = ChildNamed(n, "Value");
  f.code = Content(n);
  n = ChildNamed(fault, "faultactor");
  if (n == nullptr) n = ChildNamed(fault, "Role");
  f.actor = Content(n);
  n = ChildNamed(fault, "faultstring");
  if (n == nullptr && (n = ChildNamed(fault, "Reason")) != nullptr) n = ChildNamed(n, "Text");
  f.text = Content(n);
  return f;
}

// libxml2 checks an element's attributes for repeats pairwise, so a start
// tag with very many of them costs quadratic time; no SOAP answer needs more
// than a handful. A linear scan refuses such a tag before parsing.
constexpr std::size_t kMaxAttributes = 256;

bool HasCrowdedStartTag(std::string_view body) {
  std::size_t i = 0;
  auto skipPast = [&](std::string_view end) {
    const std::size_t at = body.find(end, i);
    i = at == std::string_view::npos ? body.size() : at + end.size();
  };
  while ((i = body.find('<', i)) != std::string_view::npos) {
    ++i;
    if (body.compare(i, 3, "!--") == 0) { skipPast("-->"); continue; }
    if (body.compare(i, 8, "![CDATA[") == 0) { skipPast("]]>"); continue; }
    if (i < body.size() && (body[i] == '?' || body[i] == '!' || body[i] == '/')) { skipPast(">"); continue; }
    std::size_t equals = 0;
    char quote = 0;
    for (; i < body.size(); ++i) {
      const char c = body[i];
      if (quote != 0) { if (c == quote) quote = 0; continue; }
      if (c == '"' || c == '\'') quote = c;
      else if (c == '=') { if (++equals > kMaxAttributes) return true; }
      else if (c == '>') break;
    }
  }
  return false;
}

}  // namespace

void Answer::Reset() {
  doc_.reset();
  fault_ = Fault{};
  encoding_.clear();
}

Answer::Kind Answer::Parse(XmlReader& reader, std::string_view body, std::string& error) {
  Reset();
  if (body.empty()) {
    error = "the answer is empty";
    return Kind::Invalid;
  }
  if (HasCrowdedStartTag(body)) {
    error = "the answer has an element with more than " + std::to_string(kMaxAttributes) + " attributes";
    return Kind::Invalid;
  }
  XmlReader::Result read = reader.Read(body, nullptr);
  if (read.sawDoctype) {
    error = "the answer holds a document type declaration, which SOAP does not allow";
    return Kind::Invalid;
  }
  if (!read.doc) {
    error = "the answer is not well-formed XML: " + read.error;
    if (read.line > 0) error += " (line " + std::to_string(read.line) + ")";
    return Kind::Invalid;
  }
  doc_ = std::move(read.doc);

  const xmlNode* root = xmlDocGetRootElement(doc_.get());
  const char* envNs = nullptr;
  if (root != nullptr && NameIs(root, "Envelope")) envNs = NamespaceIs(root, kSoap11) ? kSoap11
                                                           : NamespaceIs(root, kSoap12) ? kSoap12 : nullptr;
  if (envNs == nullptr) {
    Reset();
    error = "the answer is no SOAP envelope";
    return Kind::Invalid;
  }
  const xmlNode* bodyElement = nullptr;
  for (const xmlNode* n = root->children; n != nullptr; n = n->next)
    if (NameIs(n, "Body") && NamespaceIs(n, envNs)) {
      bodyElement = n;
      break;
    }
  if (bodyElement == nullptr) {
    Reset();
    error = "the SOAP envelope of the answer has no Body";
    return Kind::Invalid;
  }
  if (doc_->encoding != nullptr) encoding_ = reinterpret_cast<const char*>(doc_->encoding);

  const xmlNode* first = FirstElement(bodyElement);
  if (first != nullptr && NameIs(first, "Fault") && NamespaceIs(first, envNs)) {
    fault_ = ReadFault(first);
    return Kind::Fault;
  }
  return Kind::Envelope;
}

Answer::Query Answer::Select(std::string_view path, std::string& result) const {
  const std::string shown(path);
  std::string_view rest = path;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  std::vector<std::string_view> steps;
  while (true) {
    const std::size_t slash = rest.find('/');
    steps.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  for (std::string_view step : steps)
    if (!IsXmlName(step)) {
      result = "path \"" + shown + "\" is not a list of element names separated by \"/\" (step \"" +
               std::string(step) + "\")";
      return Query::Malformed;
    }

  const xmlNode* node = doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr;
  if (node == nullptr || steps.front() != reinterpret_cast<const char*>(node->name)) {
    result = "path \"" + shown + "\" selects no node: the document element is not \"" +
             std::string(steps.front()) + "\"";
    return Query::NotFound;
  }
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const xmlNode* child = ChildNamed(node, steps[i]);
    if (child == nullptr) {
      result = "path \"" + shown + "\" selects no node: no \"" + std::string(steps[i]) + "\" in \"" +
               reinterpret_cast<const char*>(node->name) + "\"";
      return Query::NotFound;
    }
    node = child;
  }
  result = Content(node);
  return Query::Found;
}

}  // namespace soapkit
