// Builds the SOAP 1.1 request envelope from the parts a kit object collects:
// the namespaces to declare, the method element and its parameters.
#pragma once

#include <string>
#include <vector>

#include "xml_text.h"

namespace soapkit {

enum class ValueFormat { Text = 0, Xml = 2 };

struct Param {
  std::string name;   // an NCName
  std::string value;  // UTF-8
  ValueFormat format = ValueFormat::Text;
};

struct EnvelopeParts {
  std::vector<NamespaceDecl> namespaces;  // in the order added
  std::string method;
  std::string methodUri;
  std::vector<Param> params;  // in the order added
};

inline constexpr char kSoap11EnvelopeUri[] = "http://schemas.xmlsoap.org/soap/envelope/";

// Writes the envelope (UTF-8, with an XML declaration) into `out`. On a
// refusal returns false and `error` says which part is wrong.
// `reader` checks the values given as XML content.
bool BuildEnvelope(const EnvelopeParts& parts, XmlReader& reader, std::string& out, std::string& error);

}  // namespace soapkit
