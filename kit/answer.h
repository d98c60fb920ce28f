// The answer of one exchange, parsed once into a libxml2 tree that serves
// every query until the next send: SOAP envelope check, fault fields, and
// the kit's path queries ("/"-separated local names, first match per step).
#pragma once

#include <string>
#include <string_view>

#include <libxml/tree.h>

#include "xml_reader.h"

namespace soapkit {

struct Fault {
  std::string code;   // faultcode, or Code/Value
  std::string actor;  // faultactor, or Role
  std::string text;   // faultstring, or Reason/Text
};

class Answer {
 public:
  enum class Kind { Envelope, Fault, Invalid };
  enum class Query { Found, Malformed, NotFound };

  // Parses `body` once with `reader` (which refuses any document type
  // declaration unread). On Invalid, `error` says why; the previous tree is
  // gone either way.
  Kind Parse(XmlReader& reader, std::string_view body, std::string& error);
  void Reset();

  bool HasDocument() const { return doc_ != nullptr; }
  const Fault& fault() const { return fault_; }
  // The encoding the document declared, or empty (UTF-8).
  const std::string& encoding() const { return encoding_; }

  // Selects by path; Found gives the node's text content (UTF-8), the other
  // outcomes a text naming the path and the step that failed.
  Query Select(std::string_view path, std::string& result) const;

 private:
  XmlDoc doc_;
  Fault fault_;
  std::string encoding_;
};

}  // namespace soapkit
