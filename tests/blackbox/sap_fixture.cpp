/*
 * Builds canned SAP answers and runs the server, directory and library that a black-box test works
 * with. SetUp stores a default answer before the server starts, so the first request already finds
 * one. A test then calls Load, which needs the running server for its URLs, and may change the
 * answer between sends. The request handler and Answer share status, body and content type under
 * one mutex, so a response never mixes two answers.
 */
#include "tests/blackbox/sap_fixture.h"

namespace blackbox {

std::string SapAnswer(const std::string& element, const std::vector<ReturnItem>& items) {
  std::string rows;
  // Fields go in unescaped, so callers pass text that is already valid XML, and the answer grows
  // byte for byte with the message. No items give an empty ET_RETURN.
  for (const ReturnItem& i : items)
    rows += "<item><TYPE>" + i.type + "</TYPE><ID>" + i.id + "</ID><NUMBER>" + i.number + "</NUMBER><MESSAGE>" +
            i.message +
            "</MESSAGE><LOG_NO/><LOG_MSG_NO>000000</LOG_MSG_NO><MESSAGE_V1/><MESSAGE_V2/><MESSAGE_V3/>"
            "<MESSAGE_V4/><PARAMETER/><ROW>0</ROW><FIELD/><SYSTEM>FAKCLNT223</SYSTEM></item>";
  return "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Header/>"
         "<soap-env:Body><n0:" + element + " xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\"><ET_RETURN>" +
         rows + "</ET_RETURN></n0:" + element + "></soap-env:Body></soap-env:Envelope>";
}

std::string SapFault(const std::string& code, const std::string& text) {
  return "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Header/>"
         "<soap-env:Body><soap-env:Fault><faultcode>" + code + "</faultcode><faultstring xml:lang=\"en\">" + text +
         "</faultstring><detail/></soap-env:Fault></soap-env:Body></soap-env:Envelope>";
}

void SapFixture::SetUp() {
  Answer(200, SapAnswer("Z_VQK_WS_MATERIALResponse", {{"S", "ZVQK", "001", "Material M1 angelegt"}}));
  server_ = std::make_unique<testing_support::LocalServer>([this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    res.status = status_;
    res.set_content(body_, contentType_.c_str());
  });
  dir_ = std::make_unique<testing_support::TempCurrentDir>();
}

void SapFixture::TearDown() {
  // The library goes first, while its directory and server still exist. The server is stopped here
  // because its handler uses the mutex and answer fields, which are declared after server_ and
  // would otherwise be destroyed before it.
  lib_.reset();
  dir_.reset();
  server_.reset();
}

std::string SapFixture::DefaultWbs() const {
  return "WS_MATERIAL_URL=" + server_->Url(kMaterialPath) + "\nWS_BOM_URL=" + server_->Url(kBomPath) +
         "\nWS_USER=" + kUser + "\nWS_PWD=" + kPassword + "\n";
}

void SapFixture::Load(const std::string& wbs) {
  dir_->WriteFile("wbs.txt", wbs);
  lib_ = std::make_unique<testing_support::LoadedLibrary>(VANTREL_LIB);
}

void SapFixture::Answer(int status, const std::string& body, const std::string& contentType) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
  body_ = body;
  contentType_ = contentType;
}

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  // Matches do not overlap: "aa" counts once in "aaa". The needle must not be empty, as its length
  // is the step forward.
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace blackbox
