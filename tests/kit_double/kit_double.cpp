// The kit test double: the six SOAP_* functions over one recorder shared by
// every object, so that a test sees the calls of both managers in one order.
// Texts handed out stay valid until their object is destroyed, as the kit's do.
#include "tests/kit_double/kit_double.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kit_double {
namespace {

// State of one live object; its address is the handle that SOAP_Create returns. Its end frees
// every text in handedOut, which is what bounds the life of the pointers given to the caller.
struct Object {
  SOAP_EventSink sink = nullptr;
  void* context = nullptr;
  std::optional<std::string> lastError;
  // Short strings keep their characters inside the string object, so a container that moved its
  // elements on growth would invalidate pointers already given out.
  std::deque<std::string> handedOut;  // a deque keeps earlier texts in place
};

// One planned refusal. It stays in the list after it has matched, but cannot match twice before a
// Reset, since the count it is compared with only rises.
struct Refusal {
  Function function;
  int number;
  int occurrence;
  int code;
  std::optional<std::string> lastError;
};

// Everything the double remembers, guarded by one mutex that is not recursive: the helpers taking
// a State& expect the caller to hold it, and a function that locks must not call another that
// locks.
struct State {
  std::mutex mutex;
  std::map<void*, std::unique_ptr<Object>> live;
  std::vector<Call> calls;
  std::vector<Refusal> refusals;
  // Calls so far for each pair of function and number, whichever object they were made on.
  std::map<std::pair<Function, int>, int> seen;
  // A property with no entry and one with an empty optional both answer null.
  std::map<int, std::optional<std::string>> getTexts;
  std::map<int, std::string> lastSet;
  int created = 0;
  int destroyed = 0;
  int badDestroy = 0;
  SOAP_EventSink lastSink = nullptr;
  void* lastContext = nullptr;
};

// Built on first use, which C++ makes safe even when several threads arrive at once.
State& TheState() {
  static State state;
  return state;
}

std::optional<std::string> Optional(const char* text) {
  return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

// For these properties the pointer argument itself carries the number, so it must not be followed
// as a text.
bool IsIntegerProperty(int property) {
  return property == SOAPKIT_PROP_VALUE_FORMAT || property == SOAPKIT_PROP_CONNECT_TIMEOUT_MS ||
         property == SOAPKIT_PROP_TIMEOUT_MS || property == SOAPKIT_PROP_MAX_RESPONSE_BYTES;
}

// A length of zero or less means the text ends at its first zero byte; a positive length takes
// exactly that many bytes, zero bytes included.
std::string TextOf(const void* value, int length) {
  if (value == nullptr) return "<null>";
  const char* text = static_cast<const char*>(value);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string(text);
}

// Records the call; returns the code of a refusal that matches it, else 0.
int Record(State& s, Call call) {
  // Counting comes before matching, which makes occurrences 1-based. With a refusal for Set 58,
  // occurrence 2, code 173, the first such call gets 0, the second 173 and the third 0 again.
  const int seenSoFar = ++s.seen[{call.function, call.number}];
  int code = 0;
  for (const Refusal& r : s.refusals) {
    if (r.function != call.function || r.number != call.number || r.occurrence != seenSoFar) continue;
    code = r.code;
    auto it = s.live.find(call.handle);
    // The object's text is replaced even when the refusal has none, so an older error text does
    // not linger. An unknown handle still gets the code.
    if (it != s.live.end()) it->second->lastError = r.lastError;
    // When two refusals fit the same call, the one added first wins.
    break;
  }
  s.calls.push_back(std::move(call));
  return code;
}

// Stores a fresh copy in the object and returns a pointer into it, so a later SetGetText or Reset
// leaves earlier answers untouched. Null comes back for no text or a handle that is not live.
char* HandOut(State& s, void* handle, const std::optional<std::string>& text) {
  if (!text) return nullptr;
  auto it = s.live.find(handle);
  if (it == s.live.end()) return nullptr;
  it->second->handedOut.push_back(*text);
  return it->second->handedOut.back().data();
}

const char* Name(Function f) {
  switch (f) {
    case Function::Create: return "Create";
    case Function::Destroy: return "Destroy";
    case Function::Set: return "Set";
    case Function::Get: return "Get";
    case Function::Do: return "Do";
    case Function::GetLastError: return "GetLastError";
  }
  return "?";
}

}  // namespace

std::string Describe(const Call& call) {
  std::string out = Name(call.function);
  if (call.function != Function::Set && call.function != Function::Get && call.function != Function::Do) return out;
  out += " " + std::to_string(call.number);
  if (call.isInteger) return out + " =" + std::to_string(call.integer);
  if (call.function == Function::Get) return out;
  out += " [";
  // The separator goes before each text but the first: a and b give "[a|b]", and no arguments give
  // "[]".
  for (std::size_t i = 0; i < call.args.size(); ++i) out += (i ? "|" : "") + call.args[i];
  return out + "]";
}

void Reset() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls.clear();
  s.refusals.clear();
  s.seen.clear();
  s.getTexts.clear();
  s.lastSet.clear();
  // Objects made before a Reset can still be destroyed after it, so destroyed may then exceed
  // created.
  s.created = s.destroyed = s.badDestroy = 0;
  s.lastSink = nullptr;
  s.lastContext = nullptr;
  // Only the error text goes; handedOut is kept because callers may still hold pointers into it.
  for (auto& entry : s.live) entry.second->lastError.reset();
}

std::vector<Call> Calls() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.calls;
}

std::vector<Call> CallsOf(Function function, int number) {
  std::vector<Call> out;
  // Calls() locks and returns a copy, so the filter runs without the lock; taking it here as well
  // would deadlock.
  for (const Call& c : Calls())
    if (c.function == function && (number < 0 || c.number == number)) out.push_back(c);
  return out;
}

// Occurrences include calls made since the last Reset, so a refusal for an occurrence already
// passed never matches.
void Refuse(Function function, int number, int occurrence, int code, const char* lastError) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.refusals.push_back({function, number, occurrence, code, Optional(lastError)});
}

void SetGetText(int property, const char* text) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.getTexts[property] = Optional(text);
}

void SetFault(const char* faultCode, const char* faultActor, const char* faultText) {
  SetGetText(SOAPKIT_PROP_FAULT_CODE, faultCode);
  SetGetText(SOAPKIT_PROP_FAULT_ACTOR, faultActor);
  SetGetText(SOAPKIT_PROP_FAULT_STRING, faultText);
}

std::string LastSetText(int property) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.lastSet.find(property);
  return it == s.lastSet.end() ? std::string() : it->second;
}

int CreatedCount() {
  std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().created;
}

int DestroyedCount() {
  std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().destroyed;
}

int BadDestroyCount() {
  std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().badDestroy;
}

SOAP_EventSink LastSink() {
  std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().lastSink;
}

void* LastContext() {
  std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().lastContext;
}

}  // namespace kit_double

using kit_double::Call;
using kit_double::Function;

extern "C" {

void* SOAP_Create(SOAP_EventSink sink, void* context) {
  kit_double::State& s = kit_double::TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto object = std::make_unique<kit_double::Object>();
  object->sink = sink;
  object->context = context;
  void* handle = object.get();
  // The object is registered before the call is recorded, and the raw handle was taken before the
  // move empties the pointer.
  s.live.emplace(handle, std::move(object));
  ++s.created;
  s.lastSink = sink;
  s.lastContext = context;
  Call call;
  call.function = Function::Create;
  call.handle = handle;
  kit_double::Record(s, std::move(call));
  return handle;
}

void SOAP_Destroy(void* soap) {
  kit_double::State& s = kit_double::TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Call call;
  call.function = Function::Destroy;
  call.handle = soap;
  kit_double::Record(s, std::move(call));
  // A null, unknown or already destroyed handle erases nothing and is counted as bad instead of
  // being dereferenced.
  if (s.live.erase(soap) == 1)
    ++s.destroyed;
  else
    ++s.badDestroy;
}

int SOAP_Set(void* soap, int property, int index, const void* value, int length) {
  kit_double::State& s = kit_double::TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Call call;
  call.function = Function::Set;
  call.handle = soap;
  call.number = property;
  call.index = index;
  call.lengthsZero = length == 0;
  if (kit_double::IsIntegerProperty(property)) {
    call.isInteger = true;
    call.integer = reinterpret_cast<intptr_t>(value);
  } else {
    call.args.push_back(kit_double::TextOf(value, length));
  }
  // Passes a copy, since the call is still needed below. A refused set leaves the last accepted
  // text in place.
  const int code = kit_double::Record(s, call);
  if (code == 0 && !call.isInteger) s.lastSet[property] = call.args.front();
  return code;
}

char* SOAP_Get(void* soap, int property, int index, int* length) {
  kit_double::State& s = kit_double::TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Call call;
  call.function = Function::Get;
  call.handle = soap;
  call.number = property;
  call.index = index;
  call.lengthOutNull = length == nullptr;
  kit_double::Record(s, std::move(call));
  auto it = s.getTexts.find(property);
  char* text = it == s.getTexts.end() ? nullptr : kit_double::HandOut(s, soap, it->second);
  if (length != nullptr) *length = text == nullptr ? 0 : static_cast<int>(std::strlen(text));
  return text;
}

int SOAP_Do(void* soap, int method, int count, void** args, int* lengths) {
  kit_double::State& s = kit_double::TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Call call;
  call.function = Function::Do;
  call.handle = soap;
  call.number = method;
  // A null lengths array counts as not zero; otherwise one nonzero entry, the closing one
  // included, clears the flag.
  call.lengthsZero = lengths != nullptr;
  call.closingEntryEmpty = args != nullptr;
  for (int i = 0; i < count; ++i) {
    call.args.push_back(args == nullptr ? "<null>" : kit_double::TextOf(args[i], lengths ? lengths[i] : 0));
    if (lengths != nullptr && lengths[i] != 0) call.lengthsZero = false;
  }
  if (args != nullptr) {
    // Reads one entry past the arguments, so args, and lengths when given, must hold count + 1
    // entries. A negative count is treated as 0.
    const char* closing = static_cast<const char*>(args[count < 0 ? 0 : count]);
    call.closingEntryEmpty = closing == nullptr || *closing == '\0';
  }
  if (lengths != nullptr && lengths[count < 0 ? 0 : count] != 0) call.lengthsZero = false;
  return kit_double::Record(s, std::move(call));
}

char* SOAP_GetLastError(void* soap) {
  kit_double::State& s = kit_double::TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Call call;
  call.function = Function::GetLastError;
  call.handle = soap;
  kit_double::Record(s, std::move(call));
  auto it = s.live.find(soap);
  if (it == s.live.end()) return nullptr;
  // Reading does not clear the text: it is answered again, as a new copy, until another refusal or
  // a Reset changes it.
  return kit_double::HandOut(s, soap, it->second->lastError);
}

void kitdouble_reset(void) { kit_double::Reset(); }
int kitdouble_created_count(void) { return kit_double::CreatedCount(); }
int kitdouble_destroyed_count(void) { return kit_double::DestroyedCount(); }
int kitdouble_bad_destroy_count(void) { return kit_double::BadDestroyCount(); }

void kitdouble_refuse(int function, int number, int occurrence, int code, const char* lastError) {
  // The cast relies on the order of the Function enumerators, so a new one belongs at the end.
  kit_double::Refuse(static_cast<Function>(function), number, occurrence, code, lastError);
}

void kitdouble_set_get_text(int property, const char* text) { kit_double::SetGetText(property, text); }

int kitdouble_last_set_text(int property, char* buffer, int size) {
  kit_double::State& s = kit_double::TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.lastSet.find(property);
  if (it == s.lastSet.end()) return -1;
  if (buffer != nullptr && size > 0) {
    // One byte is reserved for the terminator: "hello" with size 4 stores "hel" and returns 5,
    // which tells the caller it was cut. A null buffer just asks for the length.
    const std::size_t n = std::min(it->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(it->second.size());
}

int kitdouble_call_count(int function, int number) {
  return static_cast<int>(kit_double::CallsOf(static_cast<Function>(function), number).size());
}

}  // extern "C"
