// The answer of one exchange, read once into a compact element tree that
// serves every query until the next send: SOAP envelope check, fault fields,
// and the kit's path queries ("/"-separated local names, first match per
// step).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xml_reader.h"
#include "xml_tree.h"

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

  // Reads `body` once, with the fast reader or else with `reader` (which
  // refuses any document type declaration unread). On Invalid, `error` says
  // why; the previous tree is gone either way.
  Kind Parse(XmlReader& reader, std::string_view body, std::string& error);
  void Reset();

  bool HasDocument() const { return !tree_.empty(); }
  const Fault& fault() const { return fault_; }
  // The encoding the document declared, or empty (UTF-8).
  const std::string& encoding() const { return encoding_; }

  // Selects by path; Found gives the node's text content (UTF-8), the other
  // outcomes a text naming the path and the step that failed.
  Query Select(std::string_view path, std::string& result) const;

 private:
  static constexpr XmlTree::Index kUnresolved = XmlTree::kNone - 1;

  Query Walk(std::string_view path, std::string& result) const;
  void ForgetDocument();
  XmlTree::Index ResolveParent() const;
  bool IsNamedStep(std::string_view step) const;

  XmlTree tree_;
  Fault fault_;
  std::string encoding_;
  // Queries mostly differ in their last step only, and the same ones come
  // with every answer: the path before the last step of the last query
  // walked (all its steps names, whatever the answer), where its steps
  // begin and end, and the element it leads to in this answer (kNone:
  // none). Answers are read by one thread at a time.
  mutable bool haveParent_ = false;
  mutable std::string parent_;
  mutable std::vector<std::uint32_t> parentSteps_;
  mutable XmlTree::Index parentNode_ = kUnresolved;
  // The last steps queried under it lately that are names (empty: none).
  static constexpr std::size_t kNamedSteps = 4;
  mutable std::string namedSteps_[kNamedSteps];
  mutable std::size_t nextNamedStep_ = 0;
};

}  // namespace soapkit
