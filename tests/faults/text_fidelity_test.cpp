// Field texts reach the receiver exactly as they went in. A carriage return
// (a host that ends its line with "\r\n" leaves both in the last field) must
// survive the receiver's XML parser, which turns a raw CR into LF: it has to
// travel as a character reference.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <mutex>

#include "tests/faults/live_library.h"

namespace faults {
namespace {

// The text of the first element `name` in `xml`, as an XML parser reads it.
std::string ParsedText(const std::string& xml, const char* name) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "request.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return "(not well-formed)";
  std::string text = "(no element)";
  std::vector<xmlNodePtr> todo{xmlDocGetRootElement(doc)};
  while (!todo.empty()) {
    xmlNodePtr n = todo.back();
    todo.pop_back();
    if (n == nullptr) continue;
    if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0) {
      xmlChar* content = xmlNodeGetContent(n);
      text = reinterpret_cast<const char*>(content);
      xmlFree(content);
      break;
    }
    todo.push_back(n->next);
    todo.push_back(n->children);
  }
  xmlFreeDoc(doc);
  return text;
}

using TextFidelityTest = LiveLibraryTest;

TEST_F(TextFidelityTest, CarriageReturnsSurviveTheReceiversParser) {
  std::mutex mutex;
  std::vector<std::string> bodies;
  StartServer([&](const RawRequest& req, int& tag, int&) {
    std::lock_guard<std::mutex> lock(mutex);
    bodies.push_back(req.body);
    tag = TagOf(req.body);
    return SuccessReply(tag);
  });
  Load(DefaultWbs(), {5000, 5000, 0});

  lib_->ClearMaterialInput();
  ASSERT_EQ(lib_->AddMaterial("K1;M1;Pump\rX;Pump\r\n"), 0);
  ASSERT_EQ(lib_->SendMaterial(packet_.data(), line_.data()), 0) << Line();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(ParsedText(bodies[0], "MAKTX_IT"), "Pump\rX");
  EXPECT_EQ(ParsedText(bodies[0], "MAKTX_EN"), "Pump\r\n");

  lib_->ClearBOMInput();  // also drops the I_MATERIAL the send left queued
  lib_->SetBOMMaterial("M1;K1\r\n");
  ASSERT_EQ(lib_->AddBOMComponent("L;10;C7;;;;;1;P\rC"), 0);
  lib_->BOM_GetResponsePackage(packet_.data());
  EXPECT_EQ(ParsedText(Packet(), "IDCLA"), "K1\r\n");
  EXPECT_EQ(ParsedText(Packet(), "MEINS"), "P\rC");
}

}  // namespace
}  // namespace faults
