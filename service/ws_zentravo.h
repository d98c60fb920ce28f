// CWS_Zentravo: the one service object. It holds the settings read from
// "wbs.txt", the material and bill-of-material input, the namespace and
// parameter lists of the next SOAP package, and one SOAP manager per service.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ordered_list.h"
#include "service/bom_records.h"
#include "service/material_record.h"
#include "service/pairs.h"
#include "service/send_result.h"
#include "service/settings.h"
#include "soap/soap_manager.h"

class CWS_Zentravo {
 public:
  // Reads "wbs.txt" from the current directory, applies the defaults and
  // creates both managers.
  CWS_Zentravo();
  virtual ~CWS_Zentravo();
  CWS_Zentravo(const CWS_Zentravo&) = delete;
  CWS_Zentravo& operator=(const CWS_Zentravo&) = delete;

  // Material input.
  bool SetMaterial(std::u16string_view idcla, std::u16string_view matnr, std::u16string_view maktxIt,
                   std::u16string_view maktxEn, std::u16string_view meins, double pesokg, double przpian,
                   std::u16string_view eighthField, const std::u16string_view (&ztempo)[8]);
  void ClearMaterial();
  void BuildMaterialParam();

  // Bill-of-material input.
  bool AddComponent(const std::u16string& postp, const std::u16string& posnr, const std::u16string& idnrk,
                    const std::u16string& doknr, const std::u16string& dokar, std::u16string doktl,
                    std::u16string dokvr, double menge, std::u16string meins);
  void BuildBOMParam();

  // Send pipelines.
  void AddRfcNamespace();
  SendResult SendMaterialRequest();
  SendResult SendBOMRequest();
  // The request text of the BOM package; at most its first maxBytes bytes
  // when the caller copies only a bounded part of it.
  std::u16string BuildBOMPackage(std::size_t maxBytes = std::string::npos);

  platform::OrderedList<_namespace> m_namespaces;
  platform::OrderedList<_param> m_params;
  vqkMaterial m_material;
  platform::OrderedList<vqkVendor> m_vendors;
  vqkBOMHead m_bomHead;
  platform::OrderedList<vqkBOMComp> m_bomComponents;
  Settings m_settings;
  std::unique_ptr<CSOAPManager> m_materialManager;
  std::unique_ptr<CSOAPManager> m_bomManager;
};

// The library's one service object (defined with the library's static objects).
CWS_Zentravo& TheService();
