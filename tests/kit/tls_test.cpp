// HTTPS: certificates and host names are verified. A self-signed server is
// refused by default; naming its certificate as the CA file (property 201)
// trusts it; a trusted certificate for another host name is still refused.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

// Makes a self-signed certificate for `subjectAltName` with the openssl command line.
void MakeCertificate(const std::string& dir, const std::string& name, const std::string& altName) {
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                              " -subj /CN=" + name + " -addext subjectAltName=" + altName + " -keyout " + dir + "/" +
                              name + ".key -out " + dir + "/" + name + ".pem >/dev/null 2>&1";
  ASSERT_EQ(0, std::system(command.c_str())) << command;
}

class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/kit-tls-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    MakeCertificate(dir_, "local", "IP:127.0.0.1");
    MakeCertificate(dir_, "elsewhere", "DNS:elsewhere.example");
  }
  static void TearDownTestSuite() { std::system(("rm -rf " + dir_).c_str()); }

  static std::string Pem(const std::string& name) { return dir_ + "/" + name + ".pem"; }
  static std::string Key(const std::string& name) { return dir_ + "/" + name + ".key"; }

  void Serve(const std::string& name) {
    server_ = std::make_unique<testing_support::LocalServer>(
        [](const httplib::Request&, httplib::Response& res) {
          res.set_content(SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "ok"}}), "text/xml");
        },
        Pem(name), Key(name));
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_URL, server_->Url("/tls"))) << kit_.Error();
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_METHOD, "Z_TEST"));
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_METHOD_URI, kRfcUri));
    ASSERT_EQ(0, kit_.Do(SOAPKIT_DO_BUILD_PACKET));
  }

  static std::string dir_;
  std::unique_ptr<testing_support::LocalServer> server_;
  Kit kit_;
};

std::string TlsTest::dir_;

TEST_F(TlsTest, SelfSignedServerIsRefusedByDefault) {
  Serve("local");
  EXPECT_EQ(SOAPKIT_ERR_TRANSPORT, kit_.Do(SOAPKIT_DO_SEND_REQUEST));
  EXPECT_NE(std::string::npos, kit_.Error().find("SSL certificate problem")) << kit_.Error();
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(TlsTest, CertificateNamedAsCaFileIsTrusted) {
  Serve("local");
  ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_CA_FILE, Pem("local")));
  EXPECT_EQ(0, kit_.Do(SOAPKIT_DO_SEND_REQUEST)) << kit_.Error();
  EXPECT_EQ(1u, server_->Requests().size());

  // Clearing the property puts the system's store back in force.
  ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_CA_FILE, ""));
  EXPECT_EQ(SOAPKIT_ERR_TRANSPORT, kit_.Do(SOAPKIT_DO_SEND_REQUEST));
}

TEST_F(TlsTest, TrustedCertificateForAnotherHostIsRefused) {
  Serve("elsewhere");
  ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_CA_FILE, Pem("elsewhere")));
  EXPECT_EQ(SOAPKIT_ERR_TRANSPORT, kit_.Do(SOAPKIT_DO_SEND_REQUEST));
  EXPECT_NE(std::string::npos, kit_.Error().find("127.0.0.1")) << kit_.Error();
  EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
}  // namespace kit_test
