// Bad settings files: a method that is no XML element name, a URL with a line
// break, a tab, an unsupported scheme or credentials in it, a user holding
// ":", a method URI holding a quote. Each gives a clear error at the step that
// uses the setting, on the roads that use it, and nothing reaches the wire;
// the other road still works.
#include "tests/faults/live_library.h"

namespace faults {
namespace {

struct BadConfig {
  const char* name;
  std::string lines;          // appended to a good wbs.txt; "{base}" is the server's URL
  std::string materialError;  // what the material send reports; "" when it is unaffected
  std::string bomError;       // what the bill-of-material send and the preview report
  std::string secret;         // a text no output may show
};

const std::string kNotXmlName = "Error [104] [SOAP.BuildPacket]: method name ";
const std::string kControl = "Error [102] [SOAP.SetURL]: the URL holds a control character";
const std::string kScheme = "Error [102] [SOAP.SetURL]: the URL must start with http:// or https://";

std::vector<BadConfig> Cases() {
  return {
      {"MethodWithABlank", "WS_METHOD=Z VQK\n", kNotXmlName + "\"Z VQK\" is not an XML name", "", ""},
      {"MethodStartingWithADigit", "WS_METHOD=1Z_VQK\n", kNotXmlName + "\"1Z_VQK\" is not an XML name", "", ""},
      {"MethodWithMarkup", "WS_BOM_METHOD=Z<DOC/>\n", "", kNotXmlName + "\"Z<DOC/>\" is not an XML name", ""},
      {"MethodWithAColon", "WS_BOM_METHOD=urn:Z_DOC\n", "", kNotXmlName + "\"urn:Z_DOC\" is not an XML name", ""},
      {"UrlWithACarriageReturn", "WS_MATERIAL_URL={base}/sap/material\r/x\n", kControl, "", ""},
      {"UrlWithATab", "WS_BOM_URL={base}/sap/\tbom\n", "", kControl, ""},
      {"FtpUrl", "WS_MATERIAL_URL=ftp://127.0.0.1/sap/material\n", kScheme, "", ""},
      {"FileUrl", "WS_BOM_URL=file:///etc/passwd\n", "", kScheme, ""},
      {"UrlWithoutScheme", "WS_MATERIAL_URL=127.0.0.1/sap/material\n",
       "Error [102] [SOAP.SetURL]: the URL is malformed", "", ""},
      {"UrlWithCredentials", "WS_BOM_URL=http://bob:hunter2@127.0.0.1/sap/bom\n", "",
       "Error [102] [SOAP.SetURL]: the URL must not carry a user or password", "hunter2"},
      {"UserWithAColon", "WS_USER=ali:ce\n", "Error [102] [SOAP.SetUser]: the user must not contain \":\"",
       "Error [102] [SOAP.SetUser]: the user must not contain \":\"", ""},
      {"MethodUriWithAQuote", "WS_METHOD_URI=urn:a\"b\n",
       "Error [102] [SOAP.SetMethodURI]: the method URI holds a control character or a double quote",
       "Error [102] [SOAP.SetMethodURI]: the method URI holds a control character or a double quote", ""},
  };
}

std::string Substitute(std::string text, const std::string& base) {
  for (std::size_t at; (at = text.find("{base}")) != std::string::npos;) text.replace(at, 6, base);
  return text;
}

class BadConfigTest : public LiveLibraryTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  // Runs a road; checks its outcome and that no output shows a secret.
  void ExpectRoad(const char* road, int rc, const std::string& out, const std::string& error, int tag,
                  const BadConfig& c) {
    SCOPED_TRACE(road);
    if (error.empty()) {
      EXPECT_EQ(rc, 0) << out;
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(out.rfind(error, 0), 0u) << out;
      for (const Answered& a : server_->Record()) EXPECT_NE(a.tag, tag) << "the request reached the server";
    }
    EXPECT_EQ(out.find(kPassword), std::string::npos) << out;
    if (!c.secret.empty()) {
      EXPECT_EQ(out.find(c.secret), std::string::npos) << out;
    }
  }
};

TEST_P(BadConfigTest, ClearErrorAtTheStepThatUsesItAndNothingOnTheWire) {
  const BadConfig c = Cases()[GetParam()];
  StartServer([](const RawRequest& req, int& tag, int&) {
    tag = TagOf(req.body);
    return SuccessReply(tag, IsBomRequest(req) ? kBomAnswer : kMaterialAnswer);
  });
  Load(DefaultWbs() + Substitute(c.lines, "http://127.0.0.1:" + std::to_string(server_->port())), {5000, 5000, 0});

  const int material = SendMaterial(1);
  ExpectRoad("SendMaterial", material, Line().substr(5), c.materialError, 1, c);
  if (material == -1) {
    EXPECT_EQ(Packet(), Line().substr(5));
  }

  const int bom = SendBOM(2);
  ExpectRoad("SendBOM", bom, Line().substr(5), c.bomError, 2, c);

  lib_->BOM_GetResponsePackage(packet_.data());
  const std::string preview = Packet();
  if (c.bomError.empty()) {
    EXPECT_EQ(preview.rfind("<?xml", 0), 0u) << preview;
  } else {
    EXPECT_EQ(preview.rfind(c.bomError, 0), 0u) << preview;
  }
  if (!c.secret.empty()) {
    EXPECT_EQ(preview.find(c.secret), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, BadConfigTest, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Cases()[info.param].name; });

}  // namespace
}  // namespace faults
