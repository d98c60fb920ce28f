// The rows of the fault table. Answers are in SAP's own srt style (no XML
// declaration, soap-env and n0 prefixes) unless the row is about exactly that.
#include "tests/faults/fault_cases.h"

#include <cstdlib>

namespace faults {
namespace {

constexpr char kXml[] = "text/xml; charset=utf-8";
constexpr char kHtml[] = "text/html; charset=utf-8";

std::string Envelope(const std::string& element, const std::string& message) {
  return "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Header/>"
         "<soap-env:Body><n0:" +
         element +
         " xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\">"
         "<ET_RETURN><item><TYPE>S</TYPE><ID>ZVQK</ID><NUMBER>001</NUMBER><MESSAGE>" +
         message + "</MESSAGE></item></ET_RETURN></n0:" + element + "></soap-env:Body></soap-env:Envelope>";
}

std::string Head(int status, const char* reason, const std::string& contentType, std::size_t length) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

Reply Complete(const std::string& bytes) { return {bytes, Ending::KeepAlive, true}; }
Reply Broken(const std::string& bytes, Ending ending) { return {bytes, ending, false}; }

FaultCase HtmlPage(const char* name, int status, const char* reason, const std::string& errorPart) {
  const std::string page = std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + reason +
                           "</title></head><body><h1>" + reason + "</h1><p>ICM error page</p></body></html>";
  return {name, Broken(HttpAnswer(status, reason, kHtml, page), Ending::KeepAlive), "", errorPart};
}

}  // namespace

Reply SuccessReply(int tag, const std::string& element) {
  return Complete(HttpAnswer(200, "OK", kXml, Envelope(element, "ok " + std::to_string(tag))));
}

std::string SuccessLine(int tag) { return "1;S;ZVQK;001;ok " + std::to_string(tag); }

int TagOf(const std::string& body) {
  const std::size_t at = body.find("<MATNR>M");
  if (at == std::string::npos) return -1;
  return static_cast<int>(std::strtol(body.c_str() + at + 8, nullptr, 10));
}

std::vector<FaultCase> FaultTable(int tag, const std::string& element) {
  const std::string t = std::to_string(tag);
  const std::string good = Envelope(element, "ok " + t);
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += "<a>";
  for (int i = 0; i < 5000; ++i) nested += "</a>";
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Envelope(element, "gel\xF6scht " + t);
  const std::string bom = "\xEF\xBB\xBF" + good;
  const std::string badUtf8 = Envelope(element, "caf\xC3\x28 " + t);
  // A UTF-16 byte-order mark, "<", then two high surrogates in a row.
  const std::string badUtf16("\xFF\xFE<\x00\xD8\xD8\xD8\xD8", 8);
  const std::string deep = Envelope(element, nested);
  const std::string chunkedHead =
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n";

  return {
      {"ResetBeforeHeaders", Broken("", Ending::Reset), "",
       "[SOAP.SendRequest]: Recv failure: Connection reset by peer"},
      {"ResetDuringHeaders", Broken("HTTP/1.1 200 OK\r\nContent-Type: text/x", Ending::Reset), "",
       "[SOAP.SendRequest]: Recv failure: Connection reset by peer"},
      {"ResetAfterHeaders", Broken(Head(200, "OK", kXml, good.size()), Ending::Reset), "",
       "[SOAP.SendRequest]: Recv failure: Connection reset by peer"},
      {"BodyCutShort", Broken(Head(200, "OK", kXml, good.size()) + good.substr(0, 100), Ending::Close), "",
       "[SOAP.SendRequest]: transfer closed with " + std::to_string(good.size() - 100) + " bytes remaining to read"},
      {"AnswerNeverEnds", Broken(chunkedHead + "5\r\n<soap\r\n", Ending::Trickle), "",
       "[SOAP.SendRequest]: Operation timed out"},
      {"AnswerFloodsPastTheCap", Broken(chunkedHead, Ending::Flood), "",
       "[SOAP.SendRequest]: the answer is larger than the limit of"},
      {"NeverAnswers", Broken("", Ending::Silent), "", "[SOAP.SendRequest]: Operation timed out"},
      {"Latin1ThatSaysSo", Complete(Head(200, "OK", "text/xml; charset=ISO-8859-1", latin1.size()) + latin1),
       "1;S;ZVQK;001;gel\xF6scht " + t, ""},
      {"ByteOrderMark", Complete(Head(200, "OK", kXml, bom.size()) + bom), "1;S;ZVQK;001;ok " + t, ""},
      {"InvalidUtf8", Broken(Head(200, "OK", kXml, badUtf8.size()) + badUtf8, Ending::KeepAlive), "",
       "[SOAP.SendRequest]: the answer is not well-formed XML: Input is not proper UTF-8"},
      {"BrokenUtf16", Broken(Head(200, "OK", kXml, badUtf16.size()) + badUtf16, Ending::KeepAlive), "",
       "[SOAP.SendRequest]: the answer is not well-formed XML"},
      {"DeeplyNested", Broken(Head(200, "OK", kXml, deep.size()) + deep, Ending::KeepAlive), "",
       "[SOAP.SendRequest]: the answer is not well-formed XML: Excessive depth"},
      HtmlPage("HtmlUnder200", 200, "OK", "[SOAP.SendRequest]: the answer holds a document type declaration"),
      HtmlPage("HtmlUnder401", 401, "Unauthorized", "[SOAP.SendRequest]: HTTP 401 Unauthorized"),
      HtmlPage("HtmlUnder403", 403, "Forbidden", "[SOAP.SendRequest]: HTTP 403 Forbidden"),
      HtmlPage("HtmlUnder404", 404, "Not Found", "[SOAP.SendRequest]: HTTP 404 Not Found"),
      HtmlPage("HtmlUnder413", 413, "Payload Too Large", "[SOAP.SendRequest]: HTTP 413 Payload Too Large"),
      HtmlPage("HtmlUnder500", 500, "Internal Server Error", "[SOAP.SendRequest]: HTTP 500 Internal Server Error"),
      HtmlPage("HtmlUnder503", 503, "Service Unavailable", "[SOAP.SendRequest]: HTTP 503 Service Unavailable"),
  };
}

}  // namespace faults
