// Reading an RFC request the way the srt runtime does: a SOAP 1.1 envelope
// whose first Body child is the function element in the RFC namespace,
// holding the import parameter of the service.
#pragma once

#include <string>

namespace standin {

enum class ImportParameter { Material, Bom };  // I_MATERIAL or I_BOM

struct RfcRequest {
  std::string functionName;    // local name of the first Body child, once known
  std::string materialNumber;  // MATNR of the last parameter: MATERIAL/MATNR or HEAD/MATNR
  int parameterCount = 0;      // how many times the parameter occurs
};

// Parses `body` without network access, entity substitution or DTD loading.
// False when the request is malformed; `problem` then says what was wrong.
bool ReadRfcRequest(const std::string& body, ImportParameter parameter, RfcRequest& request, std::string& problem);

// Once per process, before the first request (libxml2's global set-up).
void InitRequestParser();

}  // namespace standin
