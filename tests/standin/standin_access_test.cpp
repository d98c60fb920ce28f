// Who gets an answer: only the two service paths are served, only with the
// stand-in's Basic credentials (else the ICF's HTML logon page), only POST.
#include <gtest/gtest.h>

#include "tests/standin/soap_requests.h"
#include "tests/standin/standin_fixture.h"

namespace standin_test {
namespace {

class StandinAccess : public StandinSuite {};

TEST_F(StandinAccess, MissingOrWrongCredentialsGetLogonPage) {
  struct Case {
    const char* what;
    const char* authorization;  // nullptr: no header
  };
  const std::string wrongPassword = "Basic " + Base64(kUser + ":wrong");
  const std::string wrongUser = "Basic " + Base64("other:" + kPassword);
  const std::string noColon = "Basic " + Base64(kUser + kPassword);
  const std::string truncated = wrongPassword.substr(0, wrongPassword.size() - 1);
  const Case cases[] = {
      {"no Authorization header", nullptr},     {"wrong password", wrongPassword.c_str()},
      {"wrong user", wrongUser.c_str()},        {"user and password without the colon", noColon.c_str()},
      {"token that is no base64", "Basic ???"}, {"truncated token", truncated.c_str()},
      {"another scheme", "Bearer abc"},         {"scheme alone", "Basic"},
  };
  const std::string body = Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Headers headers;
    if (c.authorization != nullptr) headers.emplace("Authorization", c.authorization);
    const auto res = Client().Post(kMaterialPath, headers, body, "text/xml; charset=utf-8");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(res->get_header_value("www-authenticate"), "Basic realm=\"SAP NetWeaver Application Server [FAK/223]\"");
    EXPECT_EQ(res->body,
              "<html><head><title>Logon Error Message</title></head><body><h1>Logon failed</h1></body></html>");
  }
}

TEST_F(StandinAccess, SchemeNameIgnoresCase) {
  httplib::Headers headers{{"Authorization", "bAsIc " + Base64(kUser + ":" + kPassword)}};
  const auto res = Client().Post(kMaterialPath, headers, Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1")),
                                 "text/xml; charset=utf-8");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(StandinAccess, OnlyTheTwoServicePathsAreServed) {
  const std::string material = Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1"));
  const std::string paths[] = {
      "/",
      std::string(kMaterialPath) + "/",
      std::string(kMaterialPath).substr(0, std::string(kMaterialPath).size() - 1),
      "/sap/bc/srt/rfc/sap/z_vqk_ws_material/223/z_vqk_ws_material/z_vqk_ws_material_binding",
      "/WEBSERVICEJXV/sap/bc/srt/rfc/sap/z_vqk_ws_material/223/z_vqk_ws_material/z_vqk_ws_material_binding",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const auto res = Post(path, material);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(res->body.rfind("<html>", 0), 0u) << res->body;
  }
  // The query is not part of the path: SAP clients add sap-client there.
  const auto res = Post(std::string(kMaterialPath) + "?sap-client=223", material);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(StandinAccess, OtherMethodsThanPostAreRefused) {
  httplib::Client client = Client();
  client.set_basic_auth(kUser.c_str(), kPassword.c_str());
  const auto res = client.Get(kDocumentPath);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 405);
  EXPECT_EQ(res->get_header_value("allow"), "POST");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

}  // namespace
}  // namespace standin_test
