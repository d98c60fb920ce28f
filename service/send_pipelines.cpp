// The send and preview pipelines: authorize, queue the payload, configure,
// build, then either hand back the request or send it and read the first
// ET_RETURN item of the answer. A failed step ends the pipeline with the
// manager's error text.
#include "service/ws_zentravo.h"

namespace {

constexpr char16_t kContentType[] = u"text/xml";
constexpr char16_t kRfcPrefix[] = u"urn";
constexpr char16_t kRfcUri[] = u"urn:sap-com:document:sap:rfc:functions";
constexpr char16_t kMaterialAnswer[] = u"Z_VQK_WS_MATERIALResponse";
// This service answers under its own element name, not the method's.
constexpr char16_t kBomAnswer[] = u"Z_VQK_WS_BOMResponse";

// "/Envelope/Body/%s/ET_RETURN/item/%s" for the four fields of one service's
// answer: the same for every send, so made once.
struct AnswerPaths {
  explicit AnswerPaths(std::u16string_view answerElement) {
    const std::u16string stem = u"/Envelope/Body/" + std::u16string(answerElement) + u"/ET_RETURN/item/";
    type = stem + u"TYPE";
    id = stem + u"ID";
    number = stem + u"NUMBER";
    message = stem + u"MESSAGE";
  }
  std::u16string type, id, number, message;
};

const AnswerPaths& MaterialAnswerPaths() {
  static const AnswerPaths paths(kMaterialAnswer);
  return paths;
}

const AnswerPaths& BomAnswerPaths() {
  static const AnswerPaths paths(kBomAnswer);
  return paths;
}

using BuildParam = void (CWS_Zentravo::*)();

// Steps shared by every pipeline up to a built package. False when a step
// failed; the manager's m_lastError then holds the text.
bool BuildPackage(CWS_Zentravo& service, CSOAPManager& manager, const std::u16string& url,
                  const std::u16string& method, BuildParam buildParam) {
  const Settings& s = service.m_settings;
  manager.m_url = url;
  manager.m_lastCode = 0;
  manager.m_lastError.clear();
  if (!manager.Authorize(s.WS_USER, s.WS_PWD)) return false;
  service.AddRfcNamespace();
  (service.*buildParam)();
  if (!manager.ConfigurePackage(kContentType, service.m_namespaces, method, s.WS_METHOD_URI, service.m_params))
    return false;
  return manager.BuildPacket();
}

SendResult Send(CWS_Zentravo& service, CSOAPManager& manager, const std::u16string& url,
                const std::u16string& method, BuildParam buildParam, const AnswerPaths& path) {
  SendResult result;
  if (!BuildPackage(service, manager, url, method, buildParam) || !manager.SendRequest()) {
    result.ok = 0;
    result.MESSAGE = manager.m_lastError;
    return result;
  }
  result.ok = 1;
  // A failed query stops nothing: its error text becomes that field's value.
  result.TYPE = manager.GetResponseXQuery(path.type);
  result.ID = manager.GetResponseXQuery(path.id);
  result.NUMBER = manager.GetResponseXQuery(path.number);
  result.MESSAGE = manager.GetResponseXQuery(path.message);
  return result;
}

}  // namespace

void CWS_Zentravo::AddRfcNamespace() {
  for (const _namespace& ns : m_namespaces)
    if (ns.prefix == kRfcPrefix) return;
  m_namespaces.AddTail(_namespace{kRfcPrefix, kRfcUri});
}

SendResult CWS_Zentravo::SendMaterialRequest() {
  return Send(*this, *m_materialManager, m_settings.WS_MATERIAL_URL, m_settings.WS_METHOD,
              &CWS_Zentravo::BuildMaterialParam, MaterialAnswerPaths());
}

SendResult CWS_Zentravo::SendBOMRequest() {
  return Send(*this, *m_bomManager, m_settings.WS_BOM_URL, m_settings.WS_BOM_METHOD, &CWS_Zentravo::BuildBOMParam,
              BomAnswerPaths());
}

std::u16string CWS_Zentravo::BuildBOMPackage(std::size_t maxBytes) {
  if (!BuildPackage(*this, *m_bomManager, m_settings.WS_BOM_URL, m_settings.WS_BOM_METHOD,
                    &CWS_Zentravo::BuildBOMParam))
    return m_bomManager->m_lastError;
  return m_bomManager->GetRequestPacket(maxBytes);
}
