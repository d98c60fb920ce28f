// Test helpers for the kit: a small C++ handle over the six SOAP_* calls that
// records every event the kit fires, a thread-locale switch, SAP-style answer
// texts, and a fixture pairing one kit object with a local HTTP server.
#pragma once

#include <gtest/gtest.h>
#include <locale.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "soapkit.h"
#include "tests/support/base64.h"
#include "tests/support/local_server.h"
#include "tests/support/thread_locale.h"

namespace kit_test {

inline constexpr char kRfcUri[] = "urn:sap-com:document:sap:rfc:functions";
inline constexpr char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr char kUser[] = "alice";
inline constexpr char kPassword[] = "Pw-7f3kQ9";

// One event as fired: its id, the slot count and each slot as text (number
// slots in decimal).
struct Event {
  int id = 0;
  int count = 0;
  std::vector<std::string> slots;
};

class Kit {
 public:
  Kit();
  ~Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  void* handle() const { return handle_; }
  int Set(int property, const std::string& text);
  int SetInt(int property, intptr_t value);
  int Do(int method, const std::vector<std::string>& args = {});
  std::string Get(int property);  // a null text reads as ""
  std::string Error();            // the last-error text, "" when null

  std::vector<Event> Events() const;
  std::vector<Event> EventsOf(int id) const;
  void ClearEvents();

 private:
  static int Sink(void* context, int id, int count, intptr_t* params, int* lengths);
  void* handle_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

using testing_support::Base64;

struct ReturnItem {
  std::string type, id, number, message;
};

// SAP srt style: no XML declaration, soap-env and n0 prefixes.
std::string SapAnswer(const std::string& function, const std::vector<ReturnItem>& items);
std::string Soap11Fault(const std::string& code, const std::string& actor, const std::string& text);
std::string Soap12Fault(const std::string& code, const std::string& role, const std::string& text);

// A kit object and a local server that answers every request with the
// reply chosen by the test (200 and an SAP success answer by default).
class KitServerTest : public ::testing::Test {
 protected:
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
    httplib::Headers headers = {};
  };

  void SetUp() override;
  void TearDown() override;

  void Answer(Reply reply);
  // Sets URL, user, password and the package of a material request
  // (namespace urn, method Z_TEST, value format 2, one parameter).
  void Configure(const std::string& path = "/sap/bc/srt/rfc/sap/z_test/100/z_test/binding");
  // Builds and sends; returns the send's code (or the build's when it fails).
  int Exchange();
  // Sets property 70 and reads 72; the code goes to `code`.
  std::string Query(const std::string& path, int* code = nullptr);

  std::unique_ptr<testing_support::LocalServer> server_;
  std::unique_ptr<Kit> kit_;

 private:
  std::mutex mutex_;
  Reply reply_;
};

}  // namespace kit_test
