// The stand-in's answers to well-formed requests: SAP's srt envelope, the
// answer element of each service, TYPE "E" for a refused material number,
// and the last of several parameters deciding the answer.
#include <gtest/gtest.h>

#include "tests/standin/soap_requests.h"
#include "tests/standin/standin_fixture.h"

namespace standin_test {
namespace {

class StandinAnswers : public StandinSuite {};

TEST_F(StandinAnswers, MaterialSuccessIsWrittenLikeSap) {
  const auto res = Post(kMaterialPath, Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1")));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(res->get_header_value("set-cookie"), "sap-usercontext=sap-client=223; path=/");
  EXPECT_EQ(res->body,
            "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Header/>"
            "<soap-env:Body><n0:Z_VQK_WS_MATERIALResponse xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\">"
            "<ET_RETURN><item><TYPE>S</TYPE><ID>ZVQK</ID><NUMBER>001</NUMBER><MESSAGE>Material M1 angelegt</MESSAGE>"
            "<LOG_NO/><LOG_MSG_NO>000000</LOG_MSG_NO><MESSAGE_V1>M1</MESSAGE_V1><MESSAGE_V2/><MESSAGE_V3/>"
            "<MESSAGE_V4/><PARAMETER/><ROW>0</ROW><FIELD/><SYSTEM>FAKCLNT223</SYSTEM></item></ET_RETURN>"
            "</n0:Z_VQK_WS_MATERIALResponse></soap-env:Body></soap-env:Envelope>");
}

TEST_F(StandinAnswers, ReturnItemFollowsTheMaterialNumber) {
  struct Case {
    const char* what;
    const char* path;
    std::string body;
    const char* answerElement;
    const char* type;
    const char* number;
    const char* message;
  };
  const std::string bomBody = Envelope("Z_VQK_WS_DOCUMENT", BomParam("M1"));
  const Case cases[] = {
      {"material refused", kMaterialPath, Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M2")),
       "Z_VQK_WS_MATERIALResponse", "E", "002", "Material M2 ist gesperrt"},
      {"bill of material", kDocumentPath, bomBody, "Z_VQK_WS_BOMResponse", "S", "001",
       "St\xC3\xBC"
       "ckliste M1 angelegt"},
      {"bill of material refused by its head", kDocumentPath, Envelope("Z_VQK_WS_DOCUMENT", BomParam("M2")),
       "Z_VQK_WS_BOMResponse", "E", "002",
       "St\xC3\xBC"
       "ckliste M2 ist gesperrt"},
      {"a refused number as a component only", kDocumentPath, Envelope("Z_VQK_WS_DOCUMENT", BomParam("M1", "M2")),
       "Z_VQK_WS_BOMResponse", "S", "001",
       "St\xC3\xBC"
       "ckliste M1 angelegt"},
      {"escaped material number", kMaterialPath, Envelope("Z_VQK_WS_MATERIAL", MaterialParam("R&amp;D")),
       "Z_VQK_WS_MATERIALResponse", "E", "002", "Material R&amp;D ist gesperrt"},
      {"two parameters, the last refused", kMaterialPath,
       Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1") + MaterialParam("M2")), "Z_VQK_WS_MATERIALResponse", "E",
       "002", "Material M2 ist gesperrt"},
      {"two parameters, the first refused", kDocumentPath,
       Envelope("Z_VQK_WS_DOCUMENT", BomParam("M2") + BomParam("M3")), "Z_VQK_WS_BOMResponse", "S", "001",
       "St\xC3\xBC"
       "ckliste M3 angelegt"},
      {"the other service's parameter beside it", kDocumentPath,
       Envelope("Z_VQK_WS_DOCUMENT", MaterialParam("M2") + BomParam("M1")), "Z_VQK_WS_BOMResponse", "S", "001",
       "St\xC3\xBC"
       "ckliste M1 angelegt"},
      {"blanks and line breaks between elements", kMaterialPath,
       "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\">\n  <soap-env:Header/>\n"
       "  <soap-env:Body>\n    <n0:Z_VQK_WS_MATERIAL xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\">\n"
       "      " +
           Replace(MaterialParam("M1"), "<VENDOR>", "\n        <VENDOR>") +
           "\n    </n0:Z_VQK_WS_MATERIAL>\n  </soap-env:Body>\n</soap-env:Envelope>\n",
       "Z_VQK_WS_MATERIALResponse", "S", "001", "Material M1 angelegt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto res = Post(c.path, c.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find(std::string("<n0:") + c.answerElement +
                             " xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\"><ET_RETURN><item><TYPE>"),
              std::string::npos)
        << res->body;
    EXPECT_EQ(ElementText(res->body, "TYPE"), c.type);
    EXPECT_EQ(ElementText(res->body, "ID"), "ZVQK");
    EXPECT_EQ(ElementText(res->body, "NUMBER"), c.number);
    EXPECT_EQ(ElementText(res->body, "MESSAGE"), c.message);
  }
}

TEST_F(StandinAnswers, RefusalNamesParameterAndField) {
  const auto res = Post(kDocumentPath, Envelope("Z_VQK_WS_DOCUMENT", BomParam("M2")));
  ASSERT_TRUE(res);
  EXPECT_NE(res->body.find("<MESSAGE_V1>M2</MESSAGE_V1><MESSAGE_V2/><MESSAGE_V3/><MESSAGE_V4/>"
                           "<PARAMETER>I_BOM</PARAMETER><ROW>0</ROW><FIELD>MATNR</FIELD><SYSTEM>FAKCLNT223</SYSTEM>"),
            std::string::npos)
      << res->body;
}

}  // namespace
}  // namespace standin_test
