// Malformed requests: each is answered with HTTP 500 and a SOAP 1.1 fault
// in srt style whose faultstring names what was wrong.
#include <gtest/gtest.h>

#include "tests/standin/soap_requests.h"
#include "tests/standin/standin_fixture.h"

namespace standin_test {
namespace {

class StandinFaults : public StandinSuite {};

std::string FaultString(const std::string& body) {
  const std::string open = "<faultstring xml:lang=\"en\">";
  const std::size_t b = body.find(open), e = body.find("</faultstring>");
  return b == std::string::npos || e == std::string::npos ? "" : body.substr(b + open.size(), e - b - open.size());
}

TEST_F(StandinFaults, MalformedRequestGetsClientFault) {
  struct Case {
    const char* what;
    const char* path;
    std::string body;
    const char* faultText;  // part of the faultstring
  };
  const std::string material = Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1"));
  const std::string bom = Envelope("Z_VQK_WS_DOCUMENT", BomParam("M1"));
  const std::size_t routingAt = material.find("<ROUTING>");
  const std::string routing = material.substr(routingAt, material.find("</I_MATERIAL>") - routingAt);
  const Case cases[] = {
      {"not well-formed", kMaterialPath, Replace(material, "</MATERIAL>", ""), "not well-formed XML"},
      {"no body at all", kMaterialPath, "", "has no body"},
      {"not XML", kMaterialPath, "I_MATERIAL=M1", "not well-formed XML"},
      {"a document type declaration", kMaterialPath,
       "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
           Replace(material.substr(material.find("?>") + 2), "<MATNR>M1", "<MATNR>&e;"),
       "document type declaration"},
      {"not an envelope", kMaterialPath, MaterialParam("M1"), "not a SOAP 1.1 Envelope"},
      {"a SOAP 1.2 envelope", kMaterialPath,
       Replace(material, "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/2003/05/soap-envelope"),
       "not a SOAP 1.1 Envelope"},
      {"no Body", kMaterialPath,
       Replace(Replace(material, "<soap:Body>", "<soap:Header>"), "</soap:Body>", "</soap:Header>"), "no SOAP Body"},
      {"an empty Body", kMaterialPath,
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>",
       "holds no function element"},
      {"function element in another namespace", kMaterialPath,
       Replace(material, "urn:sap-com:document:sap:rfc:functions", "urn:other"),
       "is not in the namespace urn:sap-com:document:sap:rfc:functions"},
      {"function element in no namespace", kMaterialPath,
       Replace(Replace(material, "<urn:Z_VQK_WS_MATERIAL>", "<Z_VQK_WS_MATERIAL>"), "</urn:Z_VQK_WS_MATERIAL>",
               "</Z_VQK_WS_MATERIAL>"),
       "is not in the namespace"},
      {"no I_MATERIAL", kMaterialPath, Envelope("Z_VQK_WS_MATERIAL", ""), "holds no I_MATERIAL"},
      {"I_BOM sent to the material service", kMaterialPath, Envelope("Z_VQK_WS_MATERIAL", BomParam("M1")),
       "holds no I_MATERIAL"},
      {"I_MATERIAL sent to the document service", kDocumentPath, Envelope("Z_VQK_WS_DOCUMENT", MaterialParam("M1")),
       "holds no I_BOM"},
      {"parameter in the RFC namespace", kMaterialPath,
       Replace(Replace(material, "<I_MATERIAL>", "<urn:I_MATERIAL>"), "</I_MATERIAL>", "</urn:I_MATERIAL>"),
       "I_MATERIAL must be in no namespace"},
      {"fields under a default namespace", kMaterialPath,
       Replace(material, "<MATERIAL>", "<MATERIAL xmlns=\"urn:sap-com:document:sap:rfc:functions\">"),
       "I_MATERIAL/MATERIAL must be in no namespace"},
      {"structures out of order", kMaterialPath,
       Replace(Replace(material, "<VENDOR></VENDOR>", ""), "</I_MATERIAL>", "<VENDOR></VENDOR></I_MATERIAL>"),
       "I_MATERIAL: expected element VENDOR, found ROUTING"},
      {"a missing field", kMaterialPath, Replace(material, "<PRZPIAN>3.50</PRZPIAN>", ""),
       "I_MATERIAL/MATERIAL: element PRZPIAN is missing"},
      {"an unknown field", kMaterialPath, Replace(material, "</PRZPIAN>", "</PRZPIAN><COLOR>red</COLOR>"),
       "I_MATERIAL/MATERIAL: unexpected element COLOR after PRZPIAN"},
      {"a missing structure", kMaterialPath, Replace(material, routing, ""), "I_MATERIAL: element ROUTING is missing"},
      {"a row that is not item", kMaterialPath,
       Replace(material, "<item><ZFASE>TPR</ZFASE><ZTEMPO>1.5</ZTEMPO></item>",
               "<row><ZFASE>TPR</ZFASE><ZTEMPO>1.5</ZTEMPO></row>"),
       "I_MATERIAL/ROUTING: expected a row element item, found row"},
      {"text beside the structures", kMaterialPath, Replace(material, "<VENDOR>", "M1<VENDOR>"),
       "I_MATERIAL holds text outside its fields"},
      {"a field holding an element", kMaterialPath, Replace(material, "<MATNR>M1</MATNR>", "<MATNR><x>M1</x></MATNR>"),
       "I_MATERIAL/MATERIAL/MATNR must hold text, not the element x"},
      {"a component row without MENGE", kDocumentPath, Replace(bom, "<MENGE>2.500</MENGE>", ""),
       "I_BOM/COMP/item[1]: expected element MENGE, found MEINS"},
      {"a second component row without MEINS", kDocumentPath, Replace(bom, "<MEINS>ZR</MEINS>", ""),
       "I_BOM/COMP/item[2]: element MEINS is missing"},
      {"IDCLA and MATNR swapped in the head", kDocumentPath,
       Replace(bom, "<IDCLA>K1</IDCLA><MATNR>M1</MATNR>", "<MATNR>M1</MATNR><IDCLA>K1</IDCLA>"),
       "I_BOM/HEAD: expected element IDCLA, found MATNR"},
      {"an earlier parameter malformed", kDocumentPath,
       Envelope("Z_VQK_WS_DOCUMENT", "<I_BOM><HEAD/></I_BOM>" + BomParam("M1")),
       "I_BOM/HEAD: element TPINT is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto res = Post(c.path, c.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(res->body.rfind("<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                              "<soap-env:Header/><soap-env:Body><soap-env:Fault><faultcode>soap-env:Client"
                              "</faultcode><faultstring xml:lang=\"en\">",
                              0),
              0u)
        << res->body;
    EXPECT_NE(FaultString(res->body).find(c.faultText), std::string::npos) << res->body;
    EXPECT_EQ(res->body.find("root:"), std::string::npos) << "an external entity was loaded";
  }
}

}  // namespace
}  // namespace standin_test
