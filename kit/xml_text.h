// Small XML text rules the envelope builder needs: names, the characters XML
// can carry, escaping, and the well-formedness test of a value given as XML
// content (which libxml2 performs). All texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xml_reader.h"

namespace soapkit {

struct NamespaceDecl {
  std::string prefix;
  std::string uri;
};

// True for an XML name without a colon (an NCName).
bool IsXmlName(std::string_view name);

// True when every character can appear in an XML 1.0 document.
bool HasOnlyXmlChars(std::string_view text);

// Appends `text` escaped as character data (& < > and CR, which a parser
// would otherwise fold into LF).
void AppendEscapedText(std::string& out, std::string_view text);

// Appends `text` escaped for a double-quoted attribute value; tabs and line
// breaks are written as character references so that they survive
// attribute-value normalisation.
void AppendEscapedAttribute(std::string& out, std::string_view text);

// Checks that `content` is well-formed XML content with the given namespaces
// in scope: elements balanced, entities only the predefined ones or character
// references, no document type declaration. On failure `error` holds
// libxml2's reason.
bool IsWellFormedContent(XmlReader& reader, std::string_view content, const std::vector<NamespaceDecl>& inScope,
                         std::string& error);

}  // namespace soapkit
