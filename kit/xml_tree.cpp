// Building the compact element tree, from the kit's fast reader or from a
// libxml2 document walked once, and the child lookup that queries need.
#include "xml_tree.h"

namespace soapkit {

namespace {

// Beyond these the buffers are freed on Clear instead of kept for reuse.
constexpr std::size_t kKeptNodes = 4096;
constexpr std::size_t kKeptBytes = 64 * 1024;

std::string_view View(const xmlChar* text) {
  return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace

void XmlTree::Clear() {
  if (nodes_.size() > kKeptNodes) std::vector<Node>().swap(nodes_);
  nodeRoom_ = static_cast<Index>(nodes_.size());
  count_ = 0;
  names_.Clear(kKeptBytes);
  text_.Clear(kKeptBytes);
  if (uris_.size() > kKeptNodes) std::vector<Span>{Span{0, 0}}.swap(uris_);
  uriCount_ = 1;
}

void XmlTree::GrowNodes() {
  nodes_.resize(std::max<std::size_t>(64, nodes_.size() * 2));
  nodeRoom_ = static_cast<Index>(nodes_.size());
}

XmlTree::Index XmlTree::InternUri(std::string_view uri) {
  for (std::size_t i = 1; i < uriCount_; ++i)
    if (names_.View(uris_[i].at, uris_[i].size) == uri) return static_cast<Index>(i);
  const std::size_t at = names_.size;
  names_.Append(uri);
  return AddUriAt(at, uri.size());
}

XmlTree::Index XmlTree::ChildNamed(Index parent, std::string_view local) const {
  const Index end = nodes_[parent].end;
  for (Index c = parent + 1; c < end; c = nodes_[c].end) {
    const Node& n = nodes_[c];
    if (n.nameSize == local.size() && SameName(names_.storage.data() + n.name, local.data(), local.size()))
      return c;
  }
  return kNone;
}

void XmlTree::Assign(const xmlDoc& doc) {
  Clear();
  const xmlNode* root = xmlDocGetRootElement(&doc);
  if (root == nullptr) return;
  // Elements, text and CDATA in document order, as xmlNodeGetContent
  // gathers an element's content; comments and processing instructions
  // carry none.
  const xmlNs* lastNs = nullptr;
  Index lastUri = kNoUri;
  std::vector<Index> open;  // the nodes of `current` and its ancestors
  auto openElement = [&](const xmlNode* element) {
    Index uri = kNoUri;
    if (element->ns != nullptr && element->ns->href != nullptr) {
      if (element->ns != lastNs) {
        lastNs = element->ns;
        lastUri = InternUri(View(element->ns->href));
      }
      uri = lastUri;
    }
    open.push_back(OpenElement(View(element->name), uri));
  };
  const xmlNode* current = root;
  openElement(current);
  const xmlNode* n = current->children;
  while (true) {
    if (n != nullptr) {
      switch (n->type) {
        case XML_ELEMENT_NODE:
          openElement(n);
          current = n;
          n = n->children;
          continue;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          AppendText(View(n->content));
          break;
        case XML_ENTITY_REF_NODE: {
          xmlChar* text = xmlNodeGetContent(n);
          AppendText(View(text));
          xmlFree(text);
          break;
        }
        default:
          break;
      }
      n = n->next;
      continue;
    }
    CloseElement(open.back());
    open.pop_back();
    if (current == root) break;
    n = current->next;
    current = current->parent;
  }
}

}  // namespace soapkit
