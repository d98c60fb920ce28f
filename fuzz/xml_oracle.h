// The judge of the kit's compact element tree: libxml2's own tree, walked
// element by element in document order, with libxml2's xmlNodeGetContent for
// the text. Shared by the fast-reader fuzz target and its unit test.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

#include "xml_tree.h"

namespace xmloracle {

inline std::string_view View(const xmlChar* text) {
  return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}
inline std::string Text(const xmlChar* text) { return std::string(View(text)); }

// Elements of the subtree under `element`, in document order, each with the
// number of elements in its subtree.
inline void Collect(const xmlNode* element, std::vector<std::pair<const xmlNode*, std::size_t>>& out) {
  const std::size_t at = out.size();
  out.emplace_back(element, 0);
  for (const xmlNode* n = element->children; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE) Collect(n, out);
  out[at].second = out.size() - at;
}

// Empty when `tree` holds exactly the elements under `root` (names, namespace
// URIs, text content, nesting); else the first difference.
inline std::string TreeDifference(const soapkit::XmlTree& tree, const xmlNode* root) {
  std::vector<std::pair<const xmlNode*, std::size_t>> elements;
  if (root != nullptr) Collect(root, elements);
  if (elements.size() != tree.size())
    return "libxml2 has " + std::to_string(elements.size()) + " elements, the tree " + std::to_string(tree.size());
  for (soapkit::XmlTree::Index i = 0; i < elements.size(); ++i) {
    const xmlNode* e = elements[i].first;
    auto where = [&]() { return "element " + std::to_string(i) + " (" + Text(e->name) + "): "; };
    if (tree.Name(i) != View(e->name)) return where() + "named \"" + std::string(tree.Name(i)) + "\" in the tree";
    const bool hasUri = e->ns != nullptr && e->ns->href != nullptr;
    if (tree.HasUri(i) != hasUri || (hasUri && tree.Uri(i) != View(e->ns->href)))
      return where() + "namespace \"" + (hasUri ? Text(e->ns->href) : std::string("(none)")) + "\", in the tree \"" +
             (tree.HasUri(i) ? std::string(tree.Uri(i)) : std::string("(none)")) + "\"";
    xmlChar* content = xmlNodeGetContent(e);
    const bool same = tree.Content(i) == View(content);
    const std::string expected = same ? std::string() : Text(content);
    xmlFree(content);
    if (!same) return where() + "content \"" + expected + "\", in the tree \"" + std::string(tree.Content(i)) + "\"";
    if (tree.SubtreeEnd(i) - i != elements[i].second)
      return where() + std::to_string(elements[i].second) + " elements in its subtree, in the tree " +
             std::to_string(tree.SubtreeEnd(i) - i);
  }
  return {};
}

}  // namespace xmloracle
