// Builds the SOAP 1.1 request envelope from the parts a kit object collects:
// the namespaces to declare, the method element and its parameters.
#pragma once

#include <string>
#include <vector>

#include "xml_text.h"

namespace soapkit {

enum class ValueFormat { Text = 0, Xml = 2 };

struct Param {
  std::string name;  // an NCName
  // UTF-8, as the pieces it was handed over in: a value of many megabytes
  // is never held whole twice (see method 5).
  std::vector<std::string> value;
  ValueFormat format = ValueFormat::Text;

  std::size_t size() const {
    std::size_t n = 0;
    for (const std::string& piece : value) n += piece.size();
    return n;
  }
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
// `reader` checks the values given as XML content. The parameters' pieces
// are consumed (each freed once written), so that the request and its
// values never coexist whole.
bool BuildEnvelope(EnvelopeParts& parts, XmlReader& reader, std::string& out, std::string& error);

}  // namespace soapkit
