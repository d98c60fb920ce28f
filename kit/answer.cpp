// Checking and querying answers over the compact element tree, which the
// fast reader builds or, for what it declines, libxml2's tree walked once.
// The tree is read only, so queries cost a walk down the path's steps.
#include "answer.h"

#include "fast_xml.h"
#include "xml_text.h"

namespace soapkit {

namespace {

constexpr std::string_view kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

using Index = XmlTree::Index;

bool NamespaceIs(const XmlTree& tree, Index n, std::string_view uri) { return tree.HasUri(n) && tree.Uri(n) == uri; }

std::string Content(const XmlTree& tree, Index n) {
  if (n == XmlTree::kNone) return {};
  return std::string(tree.Content(n));
}

// SOAP 1.1 names first, then the SOAP 1.2 path (Code/Value, Reason/Text, Role).
Fault ReadFault(const XmlTree& tree, Index fault) {
  Fault f;
  Index n = tree.ChildNamed(fault, "faultcode");
  if (n == XmlTree::kNone && (n = tree.ChildNamed(fault, "Code")) != XmlTree::kNone) n = tree.ChildNamed(n, "Value");
  f.code = Content(tree, n);
  n = tree.ChildNamed(fault, "faultactor");
  if (n == XmlTree::kNone) n = tree.ChildNamed(fault, "Role");
  f.actor = Content(tree, n);
  n = tree.ChildNamed(fault, "faultstring");
  if (n == XmlTree::kNone && (n = tree.ChildNamed(fault, "Reason")) != XmlTree::kNone) n = tree.ChildNamed(n, "Text");
  f.text = Content(tree, n);
  return f;
}

// libxml2 checks an element's attributes for repeats pairwise, so a start
// tag with very many of them costs quadratic time; no SOAP answer needs more
// than a handful. A linear scan refuses such a tag before libxml2 parses;
// the fast reader declines any tag with more than a few attributes itself.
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

// The "/"-separated steps of a path, a leading "/" aside.
class Steps {
 public:
  explicit Steps(std::string_view path) : rest_(!path.empty() && path.front() == '/' ? path.substr(1) : path) {}
  // The next step; false after the last.
  bool Next(std::string_view& step) {
    if (done_) return false;
    const std::size_t slash = rest_.find('/');
    if (slash == std::string_view::npos) {
      step = rest_;
      done_ = true;
    } else {
      step = std::string_view(rest_.data(), slash);
      rest_.remove_prefix(slash + 1);
    }
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// The outcomes of a query, with their texts.
Answer::Query Malformed(std::string_view path, std::string_view step, std::string& result) {
  result = "path \"" + std::string(path) + "\" is not a list of element names separated by \"/\" (step \"" +
           std::string(step) + "\")";
  return Answer::Query::Malformed;
}

Answer::Query NoChild(std::string_view path, std::string_view step, std::string_view parent, std::string& result) {
  result = "path \"" + std::string(path) + "\" selects no node: no \"" + std::string(step) + "\" in \"" +
           std::string(parent) + "\"";
  return Answer::Query::NotFound;
}

Answer::Query Found(std::string_view content, std::string& result) {
  // (clear and append: cheaper than assign, which allows for overlap)
  result.clear();
  result.append(content.data(), content.size());
  return Answer::Query::Found;
}

}  // namespace

void Answer::Reset() {
  tree_.Clear();
  ForgetDocument();
}

// All but the tree, which a reader clears as it starts.
void Answer::ForgetDocument() {
  parentNode_ = kUnresolved;
  fault_.code.clear();
  fault_.actor.clear();
  fault_.text.clear();
  encoding_.clear();
}

Answer::Kind Answer::Parse(XmlReader& reader, std::string_view body, std::string& error) {
  ForgetDocument();
  if (body.empty()) {
    tree_.Clear();
    error = "the answer is empty";
    return Kind::Invalid;
  }
  if (!FastReadDocument(body, tree_, encoding_)) {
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
    tree_.Assign(*read.doc);
    if (read.doc->encoding != nullptr) encoding_ = reinterpret_cast<const char*>(read.doc->encoding);
  }

  const Index root = tree_.Root();
  std::string_view envNs;  // empty: no SOAP envelope
  if (root != XmlTree::kNone && tree_.Name(root) == "Envelope")
    envNs = NamespaceIs(tree_, root, kSoap11) ? kSoap11 : NamespaceIs(tree_, root, kSoap12) ? kSoap12 : "";
  if (envNs.empty()) {
    Reset();
    error = "the answer is no SOAP envelope";
    return Kind::Invalid;
  }
  Index bodyElement = XmlTree::kNone;
  for (Index n = tree_.FirstChild(root); n < tree_.SubtreeEnd(root); n = tree_.SubtreeEnd(n))
    if (tree_.Name(n) == "Body" && NamespaceIs(tree_, n, envNs)) {
      bodyElement = n;
      break;
    }
  if (bodyElement == XmlTree::kNone) {
    Reset();
    error = "the SOAP envelope of the answer has no Body";
    return Kind::Invalid;
  }

  const Index first = tree_.FirstChild(bodyElement);
  if (first != XmlTree::kNone && tree_.Name(first) == "Fault" && NamespaceIs(tree_, first, envNs)) {
    fault_ = ReadFault(tree_, first);
    return Kind::Fault;
  }
  return Kind::Envelope;
}

Answer::Query Answer::Select(std::string_view path, std::string& result) const {
  if (haveParent_ && path.size() > parent_.size() && path[parent_.size()] == '/' &&
      std::char_traits<char>::compare(path.data(), parent_.data(), parent_.size()) == 0) {
    // The steps before the last are names, so the last step is the first
    // that can fail to be one; and the walk up to it is the one known.
    const std::string_view step = path.substr(parent_.size() + 1);
    if (!IsNamedStep(step)) {
      if (!IsXmlName(step)) {
        // Unless more steps follow, under another parent.
        if (step.find('/') == std::string_view::npos) return Malformed(path, step, result);
        return Walk(path, result);
      }
      namedSteps_[nextNamedStep_].assign(step.data(), step.size());
      nextNamedStep_ = (nextNamedStep_ + 1) % kNamedSteps;
    }
    if (parentNode_ == kUnresolved) parentNode_ = ResolveParent();
    if (parentNode_ != XmlTree::kNone) {
      const Index child = tree_.ChildNamed(parentNode_, step);
      if (child == XmlTree::kNone) return NoChild(path, step, tree_.Name(parentNode_), result);
      return Found(tree_.Content(child), result);
    }
    // The path ends before its last step; the whole walk says where.
  }
  return Walk(path, result);
}

bool Answer::IsNamedStep(std::string_view step) const {
  for (const std::string& named : namedSteps_)
    if (!named.empty() && named.size() == step.size() && XmlTree::SameName(named.data(), step.data(), step.size()))
      return true;
  return false;
}

// The element the known parent path leads to, or kNone.
XmlTree::Index Answer::ResolveParent() const {
  Index node = tree_.Root();
  for (std::size_t i = 0; node != XmlTree::kNone && i < parentSteps_.size(); i += 2) {
    const std::string_view step(parent_.data() + parentSteps_[i], parentSteps_[i + 1] - parentSteps_[i]);
    if (i == 0) {
      if (step != tree_.Name(node)) return XmlTree::kNone;
    } else {
      node = tree_.ChildNamed(node, step);
    }
  }
  return node;
}

Answer::Query Answer::Walk(std::string_view path, std::string& result) const {
  std::string_view step;
  for (Steps steps(path); steps.Next(step);)
    if (!IsXmlName(step)) return Malformed(path, step, result);

  Steps steps(path);
  steps.Next(step);
  const bool lastStep = step.data() + step.size() == path.data() + path.size();
  if (!lastStep) {
    haveParent_ = true;
    parent_.assign(path.data(), path.rfind('/'));
    parentSteps_.clear();
    for (std::string& named : namedSteps_) named.clear();
    Steps parentSteps(parent_);
    for (std::string_view s; parentSteps.Next(s);) {
      parentSteps_.push_back(static_cast<std::uint32_t>(s.data() - parent_.data()));
      parentSteps_.push_back(static_cast<std::uint32_t>(s.data() + s.size() - parent_.data()));
    }
    parentNode_ = XmlTree::kNone;
  }
  Index node = tree_.Root();
  if (node == XmlTree::kNone || step != tree_.Name(node)) {
    result = "path \"" + std::string(path) + "\" selects no node: the document element is not \"" +
             std::string(step) + "\"";
    return Query::NotFound;
  }
  while (steps.Next(step)) {
    if (step.data() + step.size() == path.data() + path.size()) parentNode_ = node;
    const Index child = tree_.ChildNamed(node, step);
    if (child == XmlTree::kNone) return NoChild(path, step, tree_.Name(node), result);
    node = child;
  }
  return Found(tree_.Content(node), result);
}

}  // namespace soapkit
