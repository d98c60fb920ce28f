// The kit driven directly: the calls of one material send, in the order the
// SOAP manager makes them.
#include "bench/kit_client.h"

#include <cstdint>

#include "bench/figures.h"
#include "soapkit.h"

namespace bench {

namespace {

constexpr char kRfcUri[] = "urn:sap-com:document:sap:rfc:functions";
// The order here is the order of the fields in the result line.
constexpr const char* kFields[] = {"TYPE", "ID", "NUMBER", "MESSAGE"};

}  // namespace

KitClient::KitClient(const std::string& url, const std::string& user, const std::string& password,
                     const std::string& caFile)
    : kit_(SOAP_Create(nullptr, nullptr)), url_(url), user_(user), password_(password) {
  if (kit_ == nullptr) throw BenchFailure("kit client: SOAP_Create failed");
  if (!caFile.empty()) Set(SOAPKIT_PROP_CA_FILE, caFile, "CA file");
}

KitClient::~KitClient() { SOAP_Destroy(kit_); }

// Serves the text properties; `what` is used only to word the failure, together with the kit's own
// last error.
void KitClient::Set(int property, const std::string& text, const char* what) {
  if (SOAP_Set(kit_, property, 0, text.c_str(), 0) != 0)
    throw BenchFailure(std::string("kit client: setting the ") + what + " failed: " + SOAP_GetLastError(kit_));
}

// The C interface takes untyped, non-const pointers, hence the casts. They point into the caller's
// strings, which live until SOAP_Do returns. With a count of 0 the first entry is null instead of
// pointing to an empty string.
void KitClient::Do(int method, const std::string& a, const std::string& b, int count, const char* what) {
  void* args[3] = {const_cast<char*>(a.c_str()), const_cast<char*>(b.c_str()), nullptr};
  if (count == 0) args[0] = nullptr;
  int lengths[3] = {0, 0, 0};
  if (SOAP_Do(kit_, method, count, args, lengths) != 0)
    throw BenchFailure(std::string("kit client: ") + what + " failed: " + SOAP_GetLastError(kit_));
}

// Every property is set again on each call, so one client can send repeatedly. The parameter must
// be added before the packet is built, and the packet built before it is sent; the first refused
// step throws and skips the rest.
std::string KitClient::Send(const std::string& materialXml) {
  Set(SOAPKIT_PROP_URL, url_, "URL");
  Set(SOAPKIT_PROP_USER, user_, "user");
  Set(SOAPKIT_PROP_PASSWORD, password_, "password");
  Set(SOAPKIT_PROP_CONTENT_TYPE, "text/xml", "content type");
  Do(SOAPKIT_DO_ADD_NAMESPACE, "urn", kRfcUri, 2, "adding the namespace");
  Set(SOAPKIT_PROP_METHOD, "Z_VQK_WS_MATERIAL", "method");
  Set(SOAPKIT_PROP_METHOD_URI, kRfcUri, "method URI");
  // The number 2 travels in the pointer argument itself and is not the address of a value, so Set,
  // which passes text, cannot be used here.
  if (SOAP_Set(kit_, SOAPKIT_PROP_VALUE_FORMAT, 0, reinterpret_cast<const void*>(intptr_t{2}), 0) != 0)
    throw BenchFailure(std::string("kit client: setting the value format failed: ") + SOAP_GetLastError(kit_));
  Do(SOAPKIT_DO_ADD_PARAM, "I_MATERIAL", materialXml, 2, "adding the parameter");
  Do(SOAPKIT_DO_BUILD_PACKET, {}, {}, 0, "the build");
  Do(SOAPKIT_DO_SEND_REQUEST, {}, {}, 0, "the send");
  return Query();
}

// Needs an answer from an earlier Send. The leading "1" is fixed, not read from the answer, and a
// field that yields null stays empty, so the line has five parts either way: a TYPE of "S" alone
// gives "1;S;;;". Each text is copied into the line before the next kit call.
std::string KitClient::Query() {
  std::string line = "1";
  for (const char* field : kFields) {
    const std::string path = std::string("/Envelope/Body/Z_VQK_WS_MATERIALResponse/ET_RETURN/item/") + field;
    Set(SOAPKIT_PROP_XPATH, path, "XPath");
    const char* text = SOAP_Get(kit_, SOAPKIT_PROP_XTEXT, 0, nullptr);
    line += ';';
    line += text != nullptr ? text : "";
  }
  return line;
}

}  // namespace bench
