// A strict, fast reader for the plain XML that SOAP traffic is made of. It
// reads a text only when libxml2, with the kit's options, would accept it and
// build the same element tree; anything outside its small subset it declines
// (returns false), and then libxml2 alone judges the text and words errors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xml_text.h"
#include "xml_tree.h"

namespace soapkit {

// A whole document. On true `tree` holds its elements and `encoding` the
// encoding its XML declaration names, as written (empty without one); on
// false both are cleared.
bool FastReadDocument(std::string_view text, XmlTree& tree, std::string& encoding);

// XML content, as the children of an element in whose scope `inScope` is
// declared: text, elements, CDATA sections and comments.
bool FastCheckContent(std::string_view content, const std::vector<NamespaceDecl>& inScope);

// The same, also appending the content to `tree` under its open element.
bool FastReadContent(std::string_view content, const std::vector<NamespaceDecl>& inScope, XmlTree& tree);

}  // namespace soapkit
