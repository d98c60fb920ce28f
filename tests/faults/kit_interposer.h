// Test-only interposition on the kit: the test executable exports its own
// SOAP_Create, which the loaded library binds to (the executable comes first
// in the global scope). It forwards to the real kit and sets the kit's own
// time-out and size properties on every new object, so that a server that
// never answers ends a send in bounded time without any product setting.
#pragma once

#include <string>
#include <vector>

namespace faults {

// Applied to every kit object created from now on; 0 keeps the kit's default.
struct KitLimits {
  long connectTimeoutMs = 0;
  long timeoutMs = 0;
  long maxResponseBytes = 0;
};
void SetKitLimits(const KitLimits& limits);

// Kit objects created through the interposer since the last Forget call.
std::vector<void*> CreatedKitObjects();
void ForgetCreatedKitObjects();

// A property of a kit object, read through the real kit ("" for none).
std::string KitProperty(void* kit, int property);

}  // namespace faults
