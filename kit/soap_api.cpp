// The six C entry points of soapkit: thin shims over KitObject that check
// the handle and let no C++ exception reach the host.
#include <new>

#include "kit_object.h"
#include "soapkit.h"

namespace {

// SOAP_GetLastError's answer for a null handle, so that a caller whose
// object could not be created still gets a reason.
char kNullHandleText[] = "the kit object is null (SOAP_Create failed or was not called)";

soapkit::KitObject* Object(void* soap) { return static_cast<soapkit::KitObject*>(soap); }

template <typename F>
int Guarded(soapkit::KitObject* kit, F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kit->Fail(SOAPKIT_ERR_INTERNAL, "out of memory");
  } catch (...) {
    return kit->Fail(SOAPKIT_ERR_INTERNAL, "unexpected internal failure");
  }
}

// A destroy asked for from the object's own event sink happens here, once the
// call that fired the event has returned.
void FinishPendingDestroy(soapkit::KitObject* kit) {
  if (kit->destroyRequested() && !kit->busy()) delete kit;
}

}  // namespace

extern "C" {

void* SOAP_Create(SOAP_EventSink sink, void* context) {
  try {
    return new soapkit::KitObject(sink, context);
  } catch (...) {
    return nullptr;
  }
}

void SOAP_Destroy(void* soap) {
  soapkit::KitObject* kit = Object(soap);
  if (kit == nullptr) return;
  if (kit->busy()) {
    kit->RequestDestroy();
    return;
  }
  delete kit;
}

int SOAP_Set(void* soap, int property, int index, const void* value, int length) {
  soapkit::KitObject* kit = Object(soap);
  if (kit == nullptr) return SOAPKIT_ERR_HANDLE;
  return Guarded(kit, [&] { return kit->Set(property, index, value, length); });
}

char* SOAP_Get(void* soap, int property, int index, int* length) {
  if (length != nullptr) *length = 0;
  soapkit::KitObject* kit = Object(soap);
  if (kit == nullptr) return nullptr;
  try {
    return kit->Get(property, index, length);
  } catch (...) {
    kit->Fail(SOAPKIT_ERR_INTERNAL, "out of memory");
    return nullptr;
  }
}

int SOAP_Do(void* soap, int method, int count, void** args, int* lengths) {
  soapkit::KitObject* kit = Object(soap);
  if (kit == nullptr) return SOAPKIT_ERR_HANDLE;
  const int rc = Guarded(kit, [&] { return kit->Do(method, count, args, lengths); });
  FinishPendingDestroy(kit);
  return rc;
}

char* SOAP_GetLastError(void* soap) {
  soapkit::KitObject* kit = Object(soap);
  if (kit == nullptr) return kNullHandleText;
  try {
    return kit->LastError();
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"
