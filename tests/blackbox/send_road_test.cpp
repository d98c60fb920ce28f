// Each road end to end through the loaded library: what the server received
// (method element, namespace, parameter value, credentials), the result line,
// the answer packet and the result code.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "tests/blackbox/sap_fixture.h"

namespace blackbox {
namespace {

constexpr char kRfc[] = "urn:sap-com:document:sap:rfc:functions";

// The body's first element, checked to be `method` in the RFC namespace
// with unqualified children only.
void ExpectMethodElement(const std::string& request, const std::string& method, const std::string& param) {
  xmlDocPtr doc = xmlReadMemory(request.data(), static_cast<int>(request.size()), "request.xml", nullptr,
                                XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr) << request;
  xmlNodePtr env = xmlDocGetRootElement(doc);
  xmlNodePtr body = env ? xmlFirstElementChild(env) : nullptr;
  while (body && std::string(reinterpret_cast<const char*>(body->name)) != "Body") body = xmlNextElementSibling(body);
  ASSERT_NE(body, nullptr);
  xmlNodePtr call = xmlFirstElementChild(body);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(reinterpret_cast<const char*>(call->name), method);
  ASSERT_NE(call->ns, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(call->ns->href), kRfc);
  int params = 0;
  for (xmlNodePtr c = xmlFirstElementChild(call); c; c = xmlNextElementSibling(c)) {
    EXPECT_EQ(reinterpret_cast<const char*>(c->name), param);
    EXPECT_EQ(c->ns, nullptr) << "parameters stay unqualified";
    ++params;
  }
  EXPECT_EQ(params, 1);
  xmlFreeDoc(doc);
}

using SendRoadTest = SapFixture;

TEST_F(SendRoadTest, MaterialSendCarriesTheRecordAndReadsTheReturnItem) {
  Load(DefaultWbs());
  const std::string answer = SapAnswer("Z_VQK_WS_MATERIALResponse", {{"S", "ZVQK", "001", "Material M1 angelegt"}});
  Answer(200, answer);
  ASSERT_EQ(lib_->ClearMaterialInput(), 0);
  ASSERT_EQ(lib_->AddMaterial("K1;M1;Pump;Pump;PC;2,5;0;x;;;;1,5;;0;;"), 0);

  EXPECT_EQ(SendMaterial(), 0);
  EXPECT_EQ(Line(), "1;S;ZVQK;001;Material M1 angelegt");
  EXPECT_EQ(Packet(), answer);

  const testing_support::ReceivedRequest req = server_->LastRequest();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, kMaterialPath);
  EXPECT_EQ(req.Header("Authorization"), httplib::make_basic_authentication_header(kUser, kPassword).second);
  EXPECT_NE(req.Header("Content-Type").find("text/xml"), std::string::npos);
  ExpectMethodElement(req.body, "Z_VQK_WS_MATERIAL", "I_MATERIAL");
  EXPECT_NE(req.body.find("<I_MATERIAL><MATERIAL><TPINT>VQK</TPINT><IDCLA>K1</IDCLA><MATNR>M1</MATNR>"
                          "<MAKTX_IT>Pump</MAKTX_IT><MAKTX_EN>Pump</MAKTX_EN><MEINS>PC</MEINS><PESOKG>2.500</PESOKG>"
                          "<PRZPIAN></PRZPIAN></MATERIAL><VENDOR></VENDOR><ROUTING><item><ZFASE>COL</ZFASE>"
                          "<ZTEMPO>1.5</ZTEMPO></item></ROUTING></I_MATERIAL>"),
            std::string::npos)
      << req.body;
}

TEST_F(SendRoadTest, BomSendCarriesHeadAndComponents) {
  Load(DefaultWbs());
  const std::string answer = SapAnswer("Z_VQK_WS_BOMResponse", {{"S", "ZVQK", "002", "BOM M1 angelegt"}});
  Answer(200, answer);
  lib_->ClearBOMInput();
  lib_->SetBOMMaterial("M1;K1");
  ASSERT_EQ(lib_->AddBOMComponent("L;10;C7;;;;;2,5;PC"), 0);

  EXPECT_EQ(SendBOM(), 0);
  EXPECT_EQ(Line(), "1;S;ZVQK;002;BOM M1 angelegt");
  EXPECT_EQ(Packet(), answer);

  const testing_support::ReceivedRequest req = server_->LastRequest();
  EXPECT_EQ(req.path, kBomPath);
  EXPECT_EQ(req.Header("Authorization"), httplib::make_basic_authentication_header(kUser, kPassword).second);
  ExpectMethodElement(req.body, "Z_VQK_WS_DOCUMENT", "I_BOM");
  EXPECT_NE(req.body.find("<I_BOM><HEAD><TPINT>VQK</TPINT><IDCLA>K1</IDCLA><MATNR>M1</MATNR></HEAD><COMP><item>"
                          "<POSTP>L</POSTP><POSNR>10</POSNR><IDNRK>C7</IDNRK><DOKNR></DOKNR><DOKAR></DOKAR>"
                          "<DOKTL></DOKTL><DOKVR></DOKVR><MENGE>2.500</MENGE><MEINS>PC</MEINS></item></COMP></I_BOM>"),
            std::string::npos)
      << req.body;
}

TEST_F(SendRoadTest, PreviewHandsBackTheRequestAndSendsNothing) {
  Load(DefaultWbs());
  lib_->ClearBOMInput();
  lib_->SetBOMMaterial("M1;K1");
  lib_->AddBOMComponent("D;20;;DOC-1;DRW;;;;");

  EXPECT_EQ(Preview(), 0);
  const std::string request = Packet();
  ExpectMethodElement(request, "Z_VQK_WS_DOCUMENT", "I_BOM");
  EXPECT_NE(request.find("<DOKTL>000</DOKTL><DOKVR>00</DOKVR><MENGE></MENGE><MEINS>ZR</MEINS>"), std::string::npos);
  EXPECT_EQ(request.find(kPassword), std::string::npos);
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(SendRoadTest, NonAsciiTextReachesTheServerAsUtf8UnderTheCLocale) {
  Load(DefaultWbs());
  // Under the C locale the host's bytes are ISO-8859-1: 0xE4 is "ä".
  ASSERT_EQ(lib_->AddMaterial("K1;M1;Pumpe \xE4;;PC"), 0);
  Answer(200, SapAnswer("Z_VQK_WS_MATERIALResponse", {{"S", "ZVQK", "001", "Gr\xC3\xBC\xC3\x9F" "e"}}));
  EXPECT_EQ(SendMaterial(), 0);
  EXPECT_NE(server_->LastRequest().body.find("<MAKTX_IT>Pumpe \xC3\xA4</MAKTX_IT>"), std::string::npos);
  EXPECT_EQ(Line(), "1;S;ZVQK;001;Gr\xFC\xDF" "e");
}

}  // namespace
}  // namespace blackbox
