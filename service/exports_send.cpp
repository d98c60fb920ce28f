// The exported send and preview calls: run a pipeline, write the result line
// first and then the answer packet (or the error text), return -1 for a
// failed exchange or a TYPE of exactly "E".
#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "platform/module_state.h"
#include "service/output_buffer.h"
#include "service/ws_zentravo.h"
#include "vantrel.h"

namespace {

// "%d;%s;%s;%s;%s", written into the caller's buffer; put together on the
// stack, as the usual line (a few short fields) fits.
void CopyResultLine(const SendResult& r, char* buffer) {
  const std::string ok = std::to_string(r.ok);
  const std::u16string* fields[] = {&r.TYPE, &r.ID, &r.NUMBER, &r.MESSAGE};
  std::size_t size = ok.size();
  for (const std::u16string* field : fields) size += 1 + field->size();
  char16_t stack[512];
  std::u16string heap;
  char16_t* line = stack;
  if (size > sizeof stack / sizeof stack[0]) {
    heap.resize(size);
    line = &heap[0];
  }
  char16_t* p = std::copy(ok.begin(), ok.end(), line);
  for (const std::u16string* field : fields) {
    *p++ = u';';
    p = std::copy(field->begin(), field->end(), p);
  }
  CopyToCallerBuffer(std::u16string_view(line, size), buffer);
}

int HandOut(const SendResult& result, const CSOAPManager& manager, char* packetOrError, char* resultLine) {
  CopyResultLine(result, resultLine);
  if (result.ok == 0) {
    CopyToCallerBuffer(result.MESSAGE, packetOrError);
    return -1;
  }
  CopyCodePageTextToCallerBuffer(manager.m_responsePacket, packetOrError);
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
