// A libxml2 parser context kept for a kit object's life, so that the many
// small documents of a send loop (values to check, answers) do not each pay
// for setting up a parser. Reads never touch the network or the file
// system, substitute no entity, load no DTD, and stop at a document type
// declaration before its content is read.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace soapkit {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDoc = std::unique_ptr<xmlDoc, DocFree>;

class XmlReader {
 public:
  struct Result {
    XmlDoc doc;                // null when not well-formed or refused
    bool sawDoctype = false;   // refused: the text holds a document type declaration
    bool nsWellFormed = true;  // every prefix used is declared
    std::string error;         // libxml2's reason when doc is null
    int line = 0;              // where libxml2 found the error, 0 when unknown
  };

  XmlReader() = default;
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // `encoding` null: as the text declares (UTF-8 by default).
  Result Read(std::string_view text, const char* encoding);

  // The same checks as Read, for the UTF-8 text head + content + tail,
  // without building a tree or copying the text: libxml2's push parser is
  // fed the pieces in turn. `doc` stays null and `error` is empty when the
  // text is well-formed.
  Result Check(std::string_view head, std::string_view content, std::string_view tail);

 private:
  // What the SAX hooks report back; the contexts' _private points here.
  struct Hooks {
    bool sawDoctype = false;
    bool unusual = false;     // a push-parse the pull parser might judge otherwise
    std::size_t textRun = 0;  // bytes of character data since the last markup
  };

  Result Parse(xmlParserCtxt*& ctxt, bool buildTree, std::string_view text, const char* encoding);
  static void Recycle(xmlParserCtxt*& ctxt);
  void Finish(xmlParserCtxt* ctxt, Result& result) const;

  xmlParserCtxt* reader_ = nullptr;
  xmlParserCtxt* checker_ = nullptr;   // a push parser whose SAX handler builds nothing
  xmlParserCtxt* reChecker_ = nullptr;  // the whole-text check behind a refusal
  Hooks hooks_;
};

}  // namespace soapkit
