// The two service paths are those of the default settings; the answer
// elements are what these SAP services are defined with. Note that the
// document service answers with Z_VQK_WS_BOMResponse, not with the name of
// its function followed by "Response".
#include "tools/standin_service.h"

#include "tools/standin_answers.h"
#include "tools/standin_auth.h"
#include "tools/standin_request.h"

namespace standin {

namespace {

// Answers one received request by taking it through checks in a fixed order: path, credentials,
// HTTP method, SOAP body. The first check that fails decides the status (404, 401, 405 or 500). A
// request that passes them gets 200, even when its material number is on the rejected list,
// because that refusal travels inside the return item. The service table supplies what differs
// between the two paths, and every answer is built through Html, so all of them carry the same SAP
// headers.
struct Service {
  const char* path;
  ImportParameter parameter;
  const char* answerElement;
  const char* subject;  // how the messages name what was created
};

// The last subject is split into two literals because a hex escape takes in every hex digit that
// follows it: joined, the c of "ckliste" would become part of \xBC.
const Service kServices[] = {
    {"/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_material/223/z_vqk_ws_material/z_vqk_ws_material_binding",
     ImportParameter::Material, "Z_VQK_WS_MATERIALResponse", "Material"},
    {"/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_document/223/z_vqk_ws_document/z_vqk_ws_document",
     ImportParameter::Bom, "Z_VQK_WS_BOMResponse",
     "St\xC3\xBC"
     "ckliste"},
};
const char kClient[] = "223";  // the client segment of both paths

// Exact, case-sensitive match, so a trailing slash is already an unknown path. The result points
// into the static table and stays valid; null means no match.
const Service* FindService(const std::string& path) {
  for (const Service& s : kServices)
    if (path == s.path) return &s;
  return nullptr;
}

void SapHeaders(Answer& a) {
  a.headers.emplace_back("sap-server", "true");
  a.headers.emplace_back("set-cookie", std::string("sap-usercontext=sap-client=") + kClient + "; path=/");
}

Answer Html(int status, std::string body, std::string summary) {
  Answer a;
  a.status = status;
  a.contentType = "text/html; charset=utf-8";
  a.body = std::move(body);
  a.summary = std::move(summary);
  SapHeaders(a);
  return a;
}

Answer Xml(int status, std::string body, std::string summary) {
  // Html adds the SAP headers; only the content type is replaced afterwards.
  Answer a = Html(status, std::move(body), std::move(summary));
  a.contentType = "text/xml; charset=utf-8";
  return a;
}

// For number 4711 at the material service this gives type S, "Material 4711 angelegt", or type E,
// "Material 4711 ist gesperrt". Only the error names a parameter and field; on success both keep
// their defaults.
ReturnItem ReturnFor(const Service& service, const RfcRequest& request, bool rejected) {
  ReturnItem item;
  item.id = "ZVQK";
  item.messageV1 = request.materialNumber;
  if (rejected) {
    item.type = "E";
    item.number = "002";
    item.message = std::string(service.subject) + " " + request.materialNumber + " ist gesperrt";
    item.parameter = service.parameter == ImportParameter::Material ? "I_MATERIAL" : "I_BOM";
    item.field = "MATNR";
  } else {
    item.type = "S";
    item.number = "001";
    item.message = std::string(service.subject) + " " + request.materialNumber + " angelegt";
  }
  return item;
}

}  // namespace

Answer AnswerRequest(const Options& options, const Received& request) {
  const Service* service = FindService(request.path);
  if (service == nullptr) return Html(404, NotFoundPage(request.path), "404 unknown path");

  const BasicCredentials credentials = ParseBasicAuthorization(request.authorization);
  // Tested before the method, so a GET without credentials gets 401, not 405.
  if (!credentials.present || credentials.user != options.user || credentials.password != options.password) {
    Answer a = Html(401, LogonErrorPage(), credentials.present ? "401 wrong user or password" : "401 no credentials");
    a.headers.emplace_back("www-authenticate",
                           std::string("Basic realm=\"SAP NetWeaver Application Server [FAK/") + kClient + "]\"");
    a.user = credentials.user;
    return a;
  }

  if (request.method != "POST") {
    Answer a = Html(405, MethodNotAllowedPage(request.method), "405 method not allowed");
    a.headers.emplace_back("allow", "POST");
    a.user = credentials.user;
    return a;
  }

  RfcRequest rfc;
  std::string problem;
  Answer a;
  if (!ReadRfcRequest(request.body, service->parameter, rfc, problem)) {
    a = Xml(500, ClientFaultEnvelope(problem), "500 SOAP fault: " + problem);
  } else {
    // With several parameters in one request, only the last one's number is looked up here.
    const bool rejected = options.rejected.count(rfc.materialNumber) != 0;
    const ReturnItem item = ReturnFor(*service, rfc, rejected);
    a = Xml(200, ReturnEnvelope(service->answerElement, item, kClient),
            "200 " + item.type + " " + item.message + " (" + std::to_string(rfc.parameterCount) + " " +
                (service->parameter == ImportParameter::Material ? "I_MATERIAL" : "I_BOM") + ")");
  }
  // Set only now because both branches replace the whole Answer; an earlier assignment would be
  // lost.
  a.user = credentials.user;
  a.function = rfc.functionName;
  return a;
}

}  // namespace standin
