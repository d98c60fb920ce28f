// The texts the stand-in answers with, in the shapes an SAP srt/rfc service
// uses: the return table ET_RETURN, the SOAP 1.1 fault, the ICF's HTML pages.
#pragma once

#include <string>

namespace standin {

// One row of ET_RETURN (structure BAPIRET2); the fields left out here are
// written empty or with SAP's neutral values.
struct ReturnItem {
  std::string type;
  std::string id;
  std::string number;
  std::string message;
  std::string messageV1;
  std::string parameter;
  std::string field;
};

// SAP's logical system name of the stand-in for a client, e.g. "FAKCLNT223".
std::string SystemName(const std::string& client);

// The success envelope: no XML declaration, soap-env prefix, empty header,
// n0:<answerElement> holding ET_RETURN with one item.
std::string ReturnEnvelope(const std::string& answerElement, const ReturnItem& item, const std::string& client);

// A SOAP 1.1 fault with faultcode soap-env:Client, as srt sends with HTTP 500.
std::string ClientFaultEnvelope(const std::string& faultString);

// The HTML page of the ICF for a failed logon (HTTP 401).
std::string LogonErrorPage();

// The HTML page for an unknown path (HTTP 404).
std::string NotFoundPage(const std::string& path);

// The HTML page for a method other than POST on a service path (HTTP 405).
std::string MethodNotAllowedPage(const std::string& method);

// Escapes text as XML character data.
std::string XmlEscape(const std::string& text);

}  // namespace standin
