// CSOAPManager: the SOAP client of one SAP web service over one kit object.
// It turns the kit's numbered properties and methods into authorize,
// configure, build, send and query; every text crossing into the kit is
// converted to the calling thread's code page and back; every kit refusal
// becomes one error text in m_lastError ("Error [code] [label]: text").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ordered_list.h"
#include "service/pairs.h"
#include "soap/soap_wrapper.h"

class CSOAPManager {
 public:
  explicit CSOAPManager(const std::u16string& url);
  virtual ~CSOAPManager();
  CSOAPManager(const CSOAPManager&) = delete;
  CSOAPManager& operator=(const CSOAPManager&) = delete;

  bool Authorize(const std::u16string& user, const std::u16string& password);
  bool ConfigurePackage(const std::u16string& contentType, const platform::OrderedList<_namespace>& namespaces,
                        const std::u16string& method, const std::u16string& methodUri,
                        const platform::OrderedList<_param>& params);
  bool BuildPacket();
  std::u16string GetRequestPacket() const;
  // At most the first maxBytes bytes of the kit's packet, widened: enough
  // for a bounded copy without widening a large packet whole.
  std::u16string GetRequestPacket(std::size_t maxBytes) const;
  bool SendRequest();
  std::u16string GetResponsePacket() const;
  // The text at the path of the last answer, or the error text; m_lastCode
  // tells which.
  std::u16string GetResponseXQuery(const std::u16string& xpath);
  void FormatError(const std::u16string& label);

  // The kit object's handle (for tests and tools that set the kit's own
  // properties, such as its time-outs).
  void* KitHandle() const { return m_soap.Handle(); }

  soap::MySOAP m_soap;
  std::u16string m_url;
  std::u16string m_lastError;
  const char* m_requestPacket = nullptr;   // owned by the kit
  const char* m_responsePacket = nullptr;  // owned by the kit
  int32_t m_lastCode = 0;

 private:
  // Stores the kit's code; on a refusal fills m_lastError and answers false.
  bool KitCall(int code, const char16_t* label);
};
