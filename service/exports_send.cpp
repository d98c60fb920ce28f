// The exported send and preview calls: run a pipeline, write the result line
// first and then the answer packet (or the error text), return -1 for a
// failed exchange or a TYPE of exactly "E".
#include <new>
#include <string>

#include "platform/module_state.h"
#include "service/output_buffer.h"
#include "service/ws_zentravo.h"
#include "vantrel.h"

namespace {

std::u16string Decimal(int32_t value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

// "%d;%s;%s;%s;%s"
std::u16string ResultLine(const SendResult& r) {
  return Decimal(r.ok) + u";" + r.TYPE + u";" + r.ID + u";" + r.NUMBER + u";" + r.MESSAGE;
}

int HandOut(const SendResult& result, const CSOAPManager& manager, char* packetOrError, char* resultLine) {
  CopyToCallerBuffer(ResultLine(result), resultLine);
  if (result.ok == 0) {
    CopyToCallerBuffer(result.MESSAGE, packetOrError);
    return -1;
  }
  CopyToCallerBuffer(manager.GetResponsePacket(kOutputPrefixBytes), packetOrError);
  return result.TYPE == u"E" ? -1 : 0;
}

// Nothing may escape into the host; running out of memory is a failed call.
void ReportOutOfMemory(const char16_t* call, char* first, char* second) {
  const std::u16string text = std::u16string(u"Error [") + call + u"]: out of memory";
  CopyToCallerBuffer(u"0;;;;" + text, second);
  CopyToCallerBuffer(text, first);
}

}  // namespace

extern "C" VANTREL_API int SendMaterial(char* packetOrError, char* resultLine) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    CWS_Zentravo& service = TheService();
    return HandOut(service.SendMaterialRequest(), *service.m_materialManager, packetOrError, resultLine);
  } catch (...) {
    ReportOutOfMemory(u"SendMaterial", packetOrError, resultLine);
    return -1;
  }
}

extern "C" VANTREL_API int SendBOM(char* packetOrError, char* resultLine) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    CWS_Zentravo& service = TheService();
    return HandOut(service.SendBOMRequest(), *service.m_bomManager, packetOrError, resultLine);
  } catch (...) {
    ReportOutOfMemory(u"SendBOM", packetOrError, resultLine);
    return -1;
  }
}

extern "C" VANTREL_API int BOM_GetResponsePackage(char* packetOrError) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    CopyToCallerBuffer(TheService().BuildBOMPackage(kOutputPrefixBytes), packetOrError);
  } catch (...) {
    ReportOutOfMemory(u"BOM_GetResponsePackage", packetOrError, nullptr);
  }
  return 0;
}
