// The interposed SOAP_Create. The real kit is reached through its own handle
// (dlopen of the very file the library loaded gives that same object), so the
// forward can never land on this function again.
#include "tests/faults/kit_interposer.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "soapkit.h"

namespace faults {
namespace {

struct RealKit {
  decltype(&SOAP_Create) create = nullptr;
  decltype(&SOAP_Set) set = nullptr;
  decltype(&SOAP_Get) get = nullptr;
};

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "kit interposer: %s: %s\n", what, dlerror());
  std::abort();
}

const RealKit& Real() {
  static const RealKit kit = [] {
    void* handle = dlopen(SOAPKIT_LIB, RTLD_NOW);
    if (handle == nullptr) Die("cannot open the kit");
    RealKit k;
    k.create = reinterpret_cast<decltype(&SOAP_Create)>(dlsym(handle, "SOAP_Create"));
    k.set = reinterpret_cast<decltype(&SOAP_Set)>(dlsym(handle, "SOAP_Set"));
    k.get = reinterpret_cast<decltype(&SOAP_Get)>(dlsym(handle, "SOAP_Get"));
    if (k.create == nullptr || k.set == nullptr || k.get == nullptr) Die("the kit lacks an entry point");
    if (k.create == &SOAP_Create) Die("dlsym found the interposer instead of the kit");
    return k;
  }();
  return kit;
}

std::mutex g_mutex;
KitLimits g_limits;
std::vector<void*> g_created;

void SetInteger(void* kit, int property, long value) {
  if (value <= 0) return;
  const int rc = Real().set(kit, property, 0, reinterpret_cast<const void*>(static_cast<intptr_t>(value)), 0);
  if (rc != SOAPKIT_OK) {
    std::fprintf(stderr, "kit interposer: property %d refused %ld (code %d)\n", property, value, rc);
    std::abort();
  }
}

}  // namespace

void SetKitLimits(const KitLimits& limits) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_limits = limits;
}

std::vector<void*> CreatedKitObjects() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_created;
}

void ForgetCreatedKitObjects() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_created.clear();
}

std::string KitProperty(void* kit, int property) {
  const char* text = Real().get(kit, property, 0, nullptr);
  return text != nullptr ? text : "";
}

}  // namespace faults

extern "C" void* SOAP_Create(SOAP_EventSink sink, void* context) {
  using namespace faults;
  void* kit = Real().create(sink, context);
  if (kit == nullptr) return kit;
  std::lock_guard<std::mutex> lock(g_mutex);
  SetInteger(kit, SOAPKIT_PROP_CONNECT_TIMEOUT_MS, g_limits.connectTimeoutMs);
  SetInteger(kit, SOAPKIT_PROP_TIMEOUT_MS, g_limits.timeoutMs);
  SetInteger(kit, SOAPKIT_PROP_MAX_RESPONSE_BYTES, g_limits.maxResponseBytes);
  g_created.push_back(kit);
  return kit;
}
