// Fuzz target: the kit's handling of an answer. Arbitrary bytes come back
// over HTTP from a loopback server as the body of the answer to a built
// request; then the four SAP queries, the fault properties and the packet are
// read, through the kit's C interface only. Byte 0 picks the HTTP status, the
// content type and the caller's locale. Every outcome must be one of the
// kit's documented ones, every text a readable C string, and the password
// must never show.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_locale.h"
#include "fuzz/loopback_server.h"
#include "soapkit.h"

namespace {

constexpr char kPassword[] = "Fz-pw-93kq";

// Whether the answer itself holds the password (then texts quoting it may too).
bool g_answerHasPassword = false;

// A text the kit hands out: null or a readable C string without the password.
std::string Read(const char* text, const char* what) {
  if (text == nullptr) return {};
  const std::string s(text);
  FUZZ_CHECK(g_answerHasPassword || s.find(kPassword) == std::string::npos, std::string("the password in ") + what);
  return s;
}

// Reads every text slot of an event, so that the sanitizers see a bad one.
int Sink(void*, int id, int count, intptr_t* params, int*) {
  static const char* const kTextSlots[12] = {"", "01", "101", "01", "0", "01", "11", "10", "111110", "0", "101", "000"};
  if (id < 1 || id > 11 || params == nullptr) return 0;
  const char* slots = kTextSlots[id];
  for (int i = 0; i < count && slots[i] != '\0'; ++i) {
    if (slots[i] != '1' || params[i] == 0) continue;
    Read(reinterpret_cast<const char*>(params[i]), "an event");
  }
  return 0;
}

void Set(void* kit, int property, const char* text) {
  FUZZ_CHECK(SOAP_Set(kit, property, 0, text, 0) == SOAPKIT_OK, SOAP_GetLastError(kit));
}

void Do(void* kit, int method, const char* a = nullptr, const char* b = nullptr) {
  void* args[3] = {const_cast<char*>(a), const_cast<char*>(b), nullptr};
  int lengths[3] = {0, 0, 0};
  const int count = a == nullptr ? 0 : 2;
  FUZZ_CHECK(SOAP_Do(kit, method, count, args, lengths) == SOAPKIT_OK, SOAP_GetLastError(kit));
}

struct Setup {
  fuzzserver::LoopbackServer server;
  void* kit = nullptr;
};

Setup& TheSetup() {
  static Setup* setup = [] {
    auto* s = new Setup;
    s->kit = SOAP_Create(&Sink, nullptr);
    FUZZ_CHECK(s->kit != nullptr, "SOAP_Create");
    const std::string url = "http://127.0.0.1:" + std::to_string(s->server.port()) + "/sap/material";
    Set(s->kit, SOAPKIT_PROP_URL, url.c_str());
    Set(s->kit, SOAPKIT_PROP_USER, "fuzz");
    Set(s->kit, SOAPKIT_PROP_PASSWORD, kPassword);
    Set(s->kit, SOAPKIT_PROP_CONTENT_TYPE, "text/xml");
    Do(s->kit, SOAPKIT_DO_ADD_NAMESPACE, "urn", "urn:sap-com:document:sap:rfc:functions");
    Set(s->kit, SOAPKIT_PROP_METHOD, "Z_VQK_WS_MATERIAL");
    Set(s->kit, SOAPKIT_PROP_METHOD_URI, "urn:sap-com:document:sap:rfc:functions");
    FUZZ_CHECK(SOAP_Set(s->kit, SOAPKIT_PROP_VALUE_FORMAT, 0, reinterpret_cast<const void*>(intptr_t{2}), 0) == 0,
               "value format");
    Do(s->kit, SOAPKIT_DO_ADD_PARAM, "I_MATERIAL", "<MATERIAL><MATNR>M1</MATNR></MATERIAL>");
    Do(s->kit, SOAPKIT_DO_BUILD_PACKET);
    return s;
  }();
  return *setup;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSetup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kStatus[4] = {200, 500, 401, 202};
  static const char* const kTypes[4] = {"text/xml; charset=utf-8", "text/html", nullptr, "application/soap+xml"};
  const uint8_t mode = data[0];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  g_answerHasPassword = body.find(kPassword) != std::string::npos;
  std::string answer = "HTTP/1.1 " + std::to_string(kStatus[mode & 3]) + " Fuzzed\r\n";
  if (kTypes[(mode >> 2) & 3] != nullptr) answer += std::string("Content-Type: ") + kTypes[(mode >> 2) & 3] + "\r\n";
  answer += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;

  Setup& setup = TheSetup();
  setup.server.SetAnswer(std::move(answer));
  fuzzlocale::Scope scope((mode & 16) != 0);
  void* kit = setup.kit;

  void* none[1] = {nullptr};
  int lengths[1] = {0};
  const int rc = SOAP_Do(kit, SOAPKIT_DO_SEND_REQUEST, 0, none, lengths);
  FUZZ_CHECK(rc == SOAPKIT_OK || rc == SOAPKIT_ERR_HTTP || rc == SOAPKIT_ERR_RESPONSE || rc == SOAPKIT_ERR_FAULT,
             "send gave " + std::to_string(rc) + ": " + Read(SOAP_GetLastError(kit), "the last error"));
  if (rc != SOAPKIT_OK) FUZZ_CHECK(SOAP_GetLastError(kit) != nullptr, "a failure without a text");
  Read(SOAP_GetLastError(kit), "the last error");

  int length = -1;
  const char* packet = SOAP_Get(kit, SOAPKIT_PROP_PACKET, 0, &length);
  if (rc == SOAPKIT_OK) FUZZ_CHECK(packet != nullptr, "no packet after a good send");
  if (packet != nullptr) FUZZ_CHECK(std::strlen(packet) <= static_cast<std::size_t>(length), "packet length");

  static const char* const kFields[4] = {"TYPE", "ID", "NUMBER", "MESSAGE"};
  for (const char* field : kFields) {
    const std::string path = std::string("/Envelope/Body/Z_VQK_WS_MATERIALResponse/ET_RETURN/item/") + field;
    const int q = SOAP_Set(kit, SOAPKIT_PROP_XPATH, 0, path.c_str(), 0);
    if (rc == SOAPKIT_OK || rc == SOAPKIT_ERR_FAULT) {  // a fault is an answer too
      FUZZ_CHECK(q == SOAPKIT_OK || q == SOAPKIT_ERR_XPATH, "query gave " + std::to_string(q));
    } else {
      FUZZ_CHECK(q == SOAPKIT_ERR_STATE, "a query after a failed send gave " + std::to_string(q));
    }
    if (q == SOAPKIT_OK) FUZZ_CHECK(SOAP_Get(kit, SOAPKIT_PROP_XTEXT, 0, nullptr) != nullptr, "no text found");
    Read(SOAP_Get(kit, SOAPKIT_PROP_XTEXT, 0, nullptr), "a query's text");
    Read(SOAP_GetLastError(kit), "a query's error");
  }
  for (int property : {SOAPKIT_PROP_FAULT_STRING, SOAPKIT_PROP_FAULT_ACTOR, SOAPKIT_PROP_FAULT_CODE}) {
    const char* text = SOAP_Get(kit, property, 0, nullptr);
    if (rc == SOAPKIT_ERR_FAULT) FUZZ_CHECK(text != nullptr, "a fault property is missing");
    Read(text, "a fault property");
  }
  Read(SOAP_Get(kit, SOAPKIT_PROP_HTTP_STATUS, 0, nullptr), "the status");
  // The packet pointer handed out before the queries must still be readable.
  if (packet != nullptr) Read(packet, "the packet");
  return 0;
}
