// Controls of the kit test double (libsoapkit_double.so): a kit with the six
// SOAP_* functions that records every call, refuses chosen calls, answers
// chosen texts for property reads and counts the objects it creates.
// The same controls exist as extern "C" functions for tests that dlopen it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soapkit.h"

#define KITDOUBLE_API __attribute__((visibility("default")))

namespace kit_double {

enum class Function { Create, Destroy, Set, Get, Do, GetLastError };

// One recorded call. `number` is the property or method number (0 for the
// other functions); `args` holds the texts passed (for SOAP_Set the value,
// for SOAP_Do the argument texts); an integer property records its value in
// `integer` and no text.
struct Call {
  Function function = Function::Create;
  void* handle = nullptr;
  int number = 0;
  int index = 0;                  // SOAP_Set / SOAP_Get array index
  std::vector<std::string> args;  // a null text is recorded as "<null>"
  bool isInteger = false;
  intptr_t integer = 0;
  bool lengthsZero = true;        // every length passed was 0
  bool closingEntryEmpty = true;  // SOAP_Do: args[count] was null or ""
  bool lengthOutNull = true;      // SOAP_Get: no length output was asked for
};

// A readable form such as "Set 58 [http://x]", "Set 60 =2", "Do 4 [a|b]" or
// "Get 52", for comparing call sequences.
KITDOUBLE_API std::string Describe(const Call& call);

// Forgets every call, refusal, chosen text and counter (live objects stay valid).
KITDOUBLE_API void Reset();

// The calls since the last Reset, in order.
KITDOUBLE_API std::vector<Call> Calls();

// Calls of one function (and, when number >= 0, one property or method).
KITDOUBLE_API std::vector<Call> CallsOf(Function function, int number = -1);

// The `occurrence`-th call (1-based, counted since Reset, on any object) of
// `function` with `number` returns `code`; SOAP_GetLastError of that object
// then answers `lastError` (nullptr: no text). Only SOAP_Set and SOAP_Do
// can be refused.
KITDOUBLE_API void Refuse(Function function, int number, int occurrence, int code, const char* lastError);

// The text that SOAP_Get of `property` answers on every object (nullptr: none,
// the default for every property).
KITDOUBLE_API void SetGetText(int property, const char* text);

// The parts of a SOAP fault, answered by properties 14 (code), 13 (actor) and
// 15 (text); refuse a call with code 173 to report the fault.
KITDOUBLE_API void SetFault(const char* faultCode, const char* faultActor, const char* faultText);

// The text last set for `property` on any object, or "" when none was.
KITDOUBLE_API std::string LastSetText(int property);

// Objects made by SOAP_Create and destroyed by SOAP_Destroy since the last Reset.
KITDOUBLE_API int CreatedCount();
KITDOUBLE_API int DestroyedCount();
// Destroy calls for a handle that was not live (unknown or already destroyed).
KITDOUBLE_API int BadDestroyCount();

// Sink and context given to the last SOAP_Create.
KITDOUBLE_API SOAP_EventSink LastSink();
KITDOUBLE_API void* LastContext();

}  // namespace kit_double

// The same controls for a test that reaches the double through dlsym.
extern "C" {
KITDOUBLE_API void kitdouble_reset(void);
KITDOUBLE_API int kitdouble_created_count(void);
KITDOUBLE_API int kitdouble_destroyed_count(void);
KITDOUBLE_API int kitdouble_bad_destroy_count(void);
// function: 0 Create, 1 Destroy, 2 Set, 3 Get, 4 Do, 5 GetLastError.
KITDOUBLE_API void kitdouble_refuse(int function, int number, int occurrence, int code, const char* lastError);
KITDOUBLE_API void kitdouble_set_get_text(int property, const char* text);
// Copies the text last set for `property` into buffer (cut to size, always
// terminated); returns its full length, or -1 when the property was never set.
KITDOUBLE_API int kitdouble_last_set_text(int property, char* buffer, int size);
// Number of recorded calls of `function` (with `number`, when >= 0).
KITDOUBLE_API int kitdouble_call_count(int function, int number);
}
