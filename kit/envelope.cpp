// The request envelope. Every added namespace is declared once on the
// envelope; the method element carries the prefix of the added namespace
// whose URI is the method URI, or a prefix of the kit's own declared on the
// element. It never uses a default namespace, so that the parameter elements
// stay unqualified, as SAP's RFC services expect.
#include "envelope.h"

#include <algorithm>

namespace soapkit {

namespace {

// What is appended to a value is written into the request this many bytes at
// a time, each read while it is still in the cache.
constexpr std::size_t kChunk = 256 * 1024;

// The end of the chunk of `text` that starts at `from`: at most kChunk bytes,
// never in the middle of a UTF-8 sequence.
std::size_t ChunkEnd(std::string_view text, std::size_t from) {
  if (text.size() - from <= kChunk) return text.size();
  std::size_t end = from + kChunk;
  while (end > from && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end > from ? end : from + kChunk;
}

// Writes one part of a value into the request; false when a text value holds
// a character that XML cannot carry.
bool WriteValuePart(std::string& xml, const Param& p, std::string_view part) {
  if (p.format == ValueFormat::Xml) {
    xml += part;
    return true;
  }
  if (!HasOnlyXmlChars(part)) return false;
  AppendEscapedText(xml, part);
  return true;
}

const NamespaceDecl* FindPrefix(const std::vector<NamespaceDecl>& list, const std::string& prefix) {
  for (const NamespaceDecl& ns : list)
    if (ns.prefix == prefix) return &ns;
  return nullptr;
}

// `base`, or base1, base2, ... whichever no declared namespace uses.
std::string FreePrefix(const std::vector<NamespaceDecl>& declared, const std::string& base) {
  std::string candidate = base;
  for (int i = 1; FindPrefix(declared, candidate) != nullptr; ++i) candidate = base + std::to_string(i);
  return candidate;
}

// The added namespaces with exact repeats dropped; a prefix bound to two URIs is refused.
bool DistinctNamespaces(const std::vector<NamespaceDecl>& added, std::vector<NamespaceDecl>& out,
                        std::string& error) {
  for (const NamespaceDecl& ns : added) {
    const NamespaceDecl* seen = FindPrefix(out, ns.prefix);
    if (seen == nullptr) {
      out.push_back(ns);
    } else if (seen->uri != ns.uri) {
      error = "namespace prefix \"" + ns.prefix + "\" was added with two different URIs";
      return false;
    }
  }
  return true;
}

void AppendDeclaration(std::string& out, const std::string& prefix, const std::string& uri) {
  out += " xmlns:";
  out += prefix;
  out += "=\"";
  AppendEscapedAttribute(out, uri);
  out += '"';
}

}  // namespace

bool EnvelopeFrame::Matches(const EnvelopeParts& parts) const {
  if (!valid || method != parts.method || methodUri != parts.methodUri ||
      namespaces.size() != parts.namespaces.size())
    return false;
  for (std::size_t i = 0; i < namespaces.size(); ++i)
    if (namespaces[i].prefix != parts.namespaces[i].prefix || namespaces[i].uri != parts.namespaces[i].uri)
      return false;
  return true;
}

bool BuildFrame(const EnvelopeParts& parts, EnvelopeFrame& frame, std::string& error) {
  frame.valid = false;
  if (parts.method.empty()) {
    error = "no method name set (property 27)";
    return false;
  }
  if (!IsXmlName(parts.method)) {
    error = "method name \"" + parts.method + "\" is not an XML name";
    return false;
  }
  if (parts.methodUri.empty()) {
    error = "no method URI set (property 28)";
    return false;
  }
  if (!HasOnlyXmlChars(parts.methodUri)) {
    error = "method URI holds a character that XML cannot carry";
    return false;
  }

  std::vector<NamespaceDecl> declared;
  if (!DistinctNamespaces(parts.namespaces, declared, error)) return false;

  // The envelope's own prefix; an added namespace may already bind it to the envelope URI.
  std::string env = "SOAP-ENV";
  const NamespaceDecl* taken = FindPrefix(declared, env);
  const bool envDeclared = taken != nullptr && taken->uri == kSoap11EnvelopeUri;
  if (taken != nullptr && !envDeclared) env = FreePrefix(declared, env);

  auto methodNs = std::find_if(declared.begin(), declared.end(),
                               [&](const NamespaceDecl& ns) { return ns.uri == parts.methodUri; });
  std::string methodPrefix;
  if (methodNs != declared.end()) {
    methodPrefix = methodNs->prefix;
  } else {
    std::vector<NamespaceDecl> all = declared;
    all.push_back({env, kSoap11EnvelopeUri});
    methodPrefix = FreePrefix(all, "m");
  }

  // Values given as XML content are checked with the same namespaces in
  // scope as in the envelope.
  frame.inScope = declared;
  if (!envDeclared) frame.inScope.push_back({env, kSoap11EnvelopeUri});
  if (methodNs == declared.end()) frame.inScope.push_back({methodPrefix, parts.methodUri});

  std::string& head = frame.head;
  head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><";
  head += env;
  head += ":Envelope";
  if (!envDeclared) AppendDeclaration(head, env, kSoap11EnvelopeUri);
  for (const NamespaceDecl& ns : declared) AppendDeclaration(head, ns.prefix, ns.uri);
  head += "><" + env + ":Body><" + methodPrefix + ':' + parts.method;
  if (methodNs == declared.end()) AppendDeclaration(head, methodPrefix, parts.methodUri);
  head += '>';
  frame.tail = "</" + methodPrefix + ':' + parts.method + "></" + env + ":Body></" + env + ":Envelope>";

  frame.namespaces = parts.namespaces;
  frame.method = parts.method;
  frame.methodUri = parts.methodUri;
  frame.valid = true;
  return true;
}

bool BuildEnvelope(EnvelopeParts& parts, EnvelopeFrame& frame, XmlReader& reader, std::string& out,
                   std::string& error) {
  if (!frame.Matches(parts) && !BuildFrame(parts, frame, error)) return false;
  const std::vector<NamespaceDecl>& inScope = frame.inScope;

  // Sized once: values given as XML content go in as they are; only text
  // values may grow by escaping.
  std::size_t size = frame.head.size() + frame.tail.size();
  for (const Param& p : parts.params) {
    const std::size_t n = p.size();
    size += p.name.size() * 2 + n + 8 + (p.format == ValueFormat::Text ? n / 8 : 0);
  }

  // Written into the caller's text, whose storage a send loop reuses.
  std::string& xml = out;
  xml.clear();
  xml.reserve(size);
  xml += frame.head;

  for (Param& p : parts.params) {
    xml += '<';
    xml += p.name;
    xml += '>';
    const std::size_t start = xml.size();
    bool written = WriteValuePart(xml, p, p.value);
    std::string().swap(p.value);
    // The appended slices' pages go back as they are written, so that the
    // request and the slices never coexist whole.
    const std::string_view appended = p.appended.View();
    for (std::size_t from = 0; written && from < appended.size();) {
      const std::size_t end = ChunkEnd(appended, from);
      written = WriteValuePart(xml, p, appended.substr(from, end - from));
      p.appended.ReleaseBefore(end);
      from = end;
    }
    p.appended.Clear();
    if (!written) {
      error = "value of parameter " + p.name + " holds a character that XML cannot carry";
      return false;
    }
    if (p.format == ValueFormat::Xml) {
      // Checked where it stands, with the same namespaces in scope as in the envelope.
      std::string reason;
      if (!IsWellFormedContent(reader, std::string_view(xml).substr(start), inScope, reason)) {
        error = "value of parameter " + p.name + " is not well-formed XML content: " + reason;
        return false;
      }
    }
    xml += "</";
    xml += p.name;
    xml += '>';
  }

  xml += frame.tail;
  return true;
}

}  // namespace soapkit
