// Builds the SOAP 1.1 request envelope from the parts a kit object collects:
// the namespaces to declare, the method element and its parameters.
#pragma once

#include <string>
#include <vector>

#include "platform/page_buffer.h"
#include "xml_text.h"

namespace soapkit {

enum class ValueFormat { Text = 0, Xml = 2 };

struct Param {
  std::string name;  // an NCName
  std::string value;  // UTF-8, as handed over with the parameter (method 4)
  // UTF-8 appended since (method 5): a value of many megabytes comes in
  // slices, and goes into pages of its own that are given back as the request
  // is written, so that it is never held whole twice.
  platform::PageBuffer appended;
  ValueFormat format = ValueFormat::Text;

  std::size_t size() const { return value.size() + appended.size(); }
};

struct EnvelopeParts {
  std::vector<NamespaceDecl> namespaces;  // in the order added
  std::string method;
  std::string methodUri;
  std::vector<Param> params;  // in the order added
};

inline constexpr char kSoap11EnvelopeUri[] = "http://schemas.xmlsoap.org/soap/envelope/";

// The envelope around the parameters: the same for every package of a send
// loop, so a kit object keeps the last one and builds it again only when the
// namespaces, the method or its URI change.
struct EnvelopeFrame {
  bool valid = false;
  std::vector<NamespaceDecl> namespaces;  // as added: with method and URI, what the frame was made from
  std::string method;
  std::string methodUri;
  std::string head;  // XML declaration to the method element's start tag
  std::string tail;  // the method element's end tag to the envelope's
  std::vector<NamespaceDecl> inScope;  // at the parameters, for checking XML values

  bool Matches(const EnvelopeParts& parts) const;
};

// Makes the frame for `parts`; on a refusal `error` says which part is wrong.
bool BuildFrame(const EnvelopeParts& parts, EnvelopeFrame& frame, std::string& error);

// Writes the envelope (UTF-8, with an XML declaration) into `out`, through
// `frame` (remade first unless it matches); `out` is cleared first and its
// storage reused. On a refusal returns false, `error` says which part is
// wrong and `out` holds nothing of use.
// `reader` checks the values given as XML content. The parameters' values
// are consumed (appended text given back as it is written), so that the
// request and its values never coexist whole.
bool BuildEnvelope(EnvelopeParts& parts, EnvelopeFrame& frame, XmlReader& reader, std::string& out,
                   std::string& error);

}  // namespace soapkit
