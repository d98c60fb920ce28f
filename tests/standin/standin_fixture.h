// One sap_standin per test suite (it keeps no state between requests), with
// the account and the refused material numbers the tests use, and an HTTP
// client for it on 127.0.0.1.
#pragma once

#include "tests/support/base64.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "tests/standin/standin_process.h"

namespace standin_test {

inline const std::string kUser = "standin-user";
inline const std::string kPassword = "Pw-never-shown-4711";

class StandinSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    process_ = std::make_unique<StandinProcess>(std::vector<std::string>{
        "--port", "0", "--user", kUser, "--password", kPassword, "--reject", "M2", "--reject", "R&D"});
  }
  static void TearDownTestSuite() { process_.reset(); }

  static httplib::Client Client() {
    httplib::Client client("127.0.0.1", process_->port());
    client.set_keep_alive(false);
    return client;
  }

  static httplib::Result Post(const std::string& path, const std::string& body) {
    httplib::Client client = Client();
    client.set_basic_auth(kUser.c_str(), kPassword.c_str());
    return client.Post(path.c_str(), body, "text/xml; charset=utf-8");
  }

  static inline std::unique_ptr<StandinProcess> process_;
};

// The text of the first <name>...</name> in `xml`, or "(missing)".
inline std::string ElementText(const std::string& xml, const std::string& name) {
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  const std::size_t b = xml.find(open);
  if (b == std::string::npos) return xml.find("<" + name + "/>") == std::string::npos ? "(missing)" : "";
  const std::size_t e = xml.find(close, b);
  return e == std::string::npos ? "(missing)" : xml.substr(b + open.size(), e - b - open.size());
}

using testing_support::Base64;

}  // namespace standin_test
