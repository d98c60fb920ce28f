// Construction and destruction of the service object.
#include "service/ws_zentravo.h"

CWS_Zentravo::CWS_Zentravo() {
  ReadSettingsFile("wbs.txt", m_settings);
  ApplyDefaults(m_settings);
  m_materialManager = std::make_unique<CSOAPManager>(m_settings.WS_MATERIAL_URL);
  m_bomManager = std::make_unique<CSOAPManager>(m_settings.WS_BOM_URL);
}

CWS_Zentravo::~CWS_Zentravo() {
  // Both managers (and so both kit objects) go first; the other members are
  // then released in the reverse order of their construction.
  m_materialManager.reset();
  m_bomManager.reset();
}
