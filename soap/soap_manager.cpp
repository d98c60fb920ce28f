// CSOAPManager over the kit's numbered properties and methods.
#include "soap/soap_manager.h"

#include <cstring>
#include <string_view>

#include "platform/codepage.h"
#include "soapkit.h"

namespace {

std::u16string Widen(const char* text) {
  return text == nullptr ? std::u16string() : platform::WidenFromCodePage(text);
}

std::u16string WidenPrefix(const char* text, std::size_t maxBytes) {
  return text == nullptr ? std::u16string() : platform::WidenFromCodePage({text, strnlen(text, maxBytes)});
}

std::u16string ToU16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

CSOAPManager::CSOAPManager(const std::u16string& url) : m_url(url) {}

CSOAPManager::~CSOAPManager() = default;

namespace {

// A text converted to the calling thread's code page for one kit call (the
// kit takes its own copy). Property texts are short and a send sets several,
// so they are converted on the stack; only a long value takes the heap.
class CodePageText {
 public:
  explicit CodePageText(std::u16string_view text) {
    // No code page needs more than 8 bytes for one UTF-16 unit (a stateful
    // one switching to and fro around a single character): every property
    // text and path fits.
    if (text.size() < (sizeof stack_ - 1) / 8) {
      platform::NarrowToCodePageBounded(text, stack_, sizeof stack_);
      text_ = stack_;
    } else {
      heap_ = platform::NarrowToCodePage(text);
      text_ = heap_.data();
    }
  }
  CodePageText(const CodePageText&) = delete;
  CodePageText& operator=(const CodePageText&) = delete;

  char* get() { return text_; }

 private:
  char stack_[2048];
  std::string heap_;
  char* text_ = nullptr;
};

int SetText(void* kit, int property, std::u16string_view value) {
  CodePageText converted(value);
  return SOAP_Set(kit, property, 0, converted.get(), 0);
}

int DoWithTexts(void* kit, int method, std::u16string_view first) {
  CodePageText a(first);
  void* argv[2] = {a.get(), nullptr};  // the closing empty entry
  int lengths[2] = {};
  return SOAP_Do(kit, method, 1, argv, lengths);
}

int DoWithTexts(void* kit, int method, std::u16string_view first, std::u16string_view second) {
  CodePageText a(first);
  CodePageText b(second);
  void* argv[3] = {a.get(), b.get(), nullptr};
  int lengths[3] = {};
  return SOAP_Do(kit, method, 2, argv, lengths);
}

int DoWithoutTexts(void* kit, int method) {
  void* argv[1] = {nullptr};
  int lengths[1] = {};
  return SOAP_Do(kit, method, 0, argv, lengths);
}

// A value up to this many UTF-16 units goes to the kit in one call. A larger
// one (a bill of material of many thousand components) follows its first
// slice in further slices, so that its code-page form never exists whole
// beside the kit's copy and the UTF-16 original.
constexpr std::size_t kParamSlice = 256 * 1024;

std::size_t SliceEnd(std::u16string_view value, std::size_t from) {
  std::size_t end = value.size() - from > kParamSlice ? from + kParamSlice : value.size();
  if (end < value.size() && value[end - 1] >= 0xD800 && value[end - 1] <= 0xDBFF) --end;  // keep a pair whole
  return end;
}

int AddParam(void* kit, std::u16string_view name, std::u16string_view value) {
  std::size_t end = SliceEnd(value, 0);
  int rc = DoWithTexts(kit, SOAPKIT_DO_ADD_PARAM, name, value.substr(0, end));
  for (std::size_t from = end; rc == 0 && from < value.size(); from = end) {
    end = SliceEnd(value, from);
    rc = DoWithTexts(kit, SOAPKIT_DO_APPEND_TO_PARAM, value.substr(from, end - from));
  }
  return rc;
}

}  // namespace

bool CSOAPManager::KitCall(int code, const char16_t* label) {
  m_lastCode = code;
  if (code == 0) return true;
  FormatError(label);
  return false;
}

bool CSOAPManager::Authorize(const std::u16string& user, const std::u16string& password) {
  if (m_url.empty()) {
    m_lastError = u"Error [Authorization]: Cannot authorize, SOAP endpoint URL is empty!";
    return false;
  }
  if (user.empty() || password.empty()) {
    m_lastError = u"Error [Authorization]: Cannot authorize, user and/or password are empty!";
    return false;
  }
  void* kit = m_soap.Handle();
  if (!KitCall(SetText(kit, SOAPKIT_PROP_URL, m_url), u"SOAP.SetURL")) return false;
  if (!KitCall(SetText(kit, SOAPKIT_PROP_USER, user), u"SOAP.SetUser")) return false;
  if (!KitCall(SetText(kit, SOAPKIT_PROP_PASSWORD, password), u"SOAP.SetPassword")) return false;
  return true;
}

bool CSOAPManager::ConfigurePackage(const std::u16string& contentType,
                                    const platform::OrderedList<_namespace>& namespaces,
                                    const std::u16string& method, const std::u16string& methodUri,
                                    const platform::OrderedList<_param>& params) {
  if (method.empty() || methodUri.empty()) {
    m_lastError = u"Error [ConfigurePackage]: Method and method URI are mandatory!";
    return false;
  }
  void* kit = m_soap.Handle();
  const std::u16string_view type = contentType.empty() ? std::u16string_view(u"text/xml") : contentType;
  if (!KitCall(SetText(kit, SOAPKIT_PROP_CONTENT_TYPE, type), u"SOAP.SetContentType")) return false;
  for (const _namespace& ns : namespaces)
    if (!KitCall(DoWithTexts(kit, SOAPKIT_DO_ADD_NAMESPACE, ns.prefix, ns.uri), u"SOAP.AddNamespace"))
      return false;
  if (!KitCall(SetText(kit, SOAPKIT_PROP_METHOD, method), u"SOAP.SetMethod")) return false;
  if (!KitCall(SetText(kit, SOAPKIT_PROP_METHOD_URI, methodUri), u"SOAP.SetMethodURI")) return false;
  const void* valueFormat = reinterpret_cast<const void*>(intptr_t{2});  // the integer in the text's place
  if (!KitCall(SOAP_Set(kit, SOAPKIT_PROP_VALUE_FORMAT, 0, valueFormat, 0), u"SOAP.SetValueFormat")) return false;
  for (const _param& p : params)
    if (!KitCall(AddParam(kit, p.name, p.value), u"SOAP.AddParam")) return false;
  return true;
}

bool CSOAPManager::BuildPacket() {
  if (!KitCall(DoWithoutTexts(m_soap.Handle(), SOAPKIT_DO_BUILD_PACKET), u"SOAP.BuildPacket")) return false;
  m_requestPacket = SOAP_Get(m_soap.Handle(), SOAPKIT_PROP_PACKET, 0, nullptr);
  return true;
}

bool CSOAPManager::SendRequest() {
  if (!KitCall(DoWithoutTexts(m_soap.Handle(), SOAPKIT_DO_SEND_REQUEST), u"SOAP.SendRequest")) return false;
  m_responsePacket = SOAP_Get(m_soap.Handle(), SOAPKIT_PROP_PACKET, 0, nullptr);
  return true;
}

std::u16string CSOAPManager::GetRequestPacket() const { return Widen(m_requestPacket); }

std::u16string CSOAPManager::GetResponsePacket() const { return Widen(m_responsePacket); }

std::u16string CSOAPManager::GetRequestPacket(std::size_t maxBytes) const {
  return WidenPrefix(m_requestPacket, maxBytes);
}

std::u16string CSOAPManager::GetResponseXQuery(const std::u16string& xpath) {
  if (xpath.empty()) {
    m_lastError = u"Error [GetResponseXQuery]: XQueryPath is mandatory!";
    return m_lastError;
  }
  m_lastCode = SetText(m_soap.Handle(), SOAPKIT_PROP_XPATH, xpath);
  if (m_lastCode != 0) {
    FormatError(u"SOAP.SetXPath");
    return m_lastError;
  }
  return Widen(SOAP_Get(m_soap.Handle(), SOAPKIT_PROP_XTEXT, 0, nullptr));
}

void CSOAPManager::FormatError(const std::u16string& label) {
  void* kit = m_soap.Handle();
  std::u16string description = Widen(SOAP_GetLastError(kit));
  if (m_lastCode == SOAPKIT_ERR_FAULT) {
    const std::u16string text = Widen(SOAP_Get(kit, SOAPKIT_PROP_FAULT_STRING, 0, nullptr));
    const std::u16string actor = Widen(SOAP_Get(kit, SOAPKIT_PROP_FAULT_ACTOR, 0, nullptr));
    const std::u16string code = Widen(SOAP_Get(kit, SOAPKIT_PROP_FAULT_CODE, 0, nullptr));
    description += u" -> SOAP Fault [" + code + u"], Actor [" + actor + u"]: " + text;
  }
  m_lastError = u"Error [" + ToU16(std::to_string(m_lastCode)) + u"] [" + label + u"]: " + description;
}
