// Property settings and reads of a kit object. Texts are checked where they
// are set, so that a text that would end up in an HTTP header (URL, content
// type, SOAPAction, method URI) can never carry a line break into it.
#include <curl/curl.h>

#include <cstdint>
#include <limits>

#include "kit_object.h"
#include "platform/codepage.h"

namespace soapkit {

namespace {

// Set takes a property write, sorts it by number and passes it to SetInteger or SetText; Get goes
// the other way and hands texts back. Texts other than the CA file name are converted to UTF-8 and
// checked before they replace the stored field, so a refused value leaves the old one in place.
// Setting the path also runs the query, so its outcome is the result of that set. Failures are
// recorded through Fail, whose code Set returns, while Get answers null.
std::string Name(int property) { return "property " + std::to_string(property); }

// The characters that HTTP allows in a token. Ranges are compared by hand, so the locale has no
// say; spaces, ";", "/" and bytes above 0x7F fail.
bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (char t : std::string_view("!#$%&'*+-.^_`|~"))
    if (c == t) return true;
  return false;
}

// "type/subtype", as the Content-Type header carries it before the kit's charset.
bool IsMediaType(std::string_view text) {
  // In "text/xml" the slash is at 4 of 8 characters and passes; "/xml" (slash at 0) and "text/" (4
  // + 1 equals the size) fail for an empty half. A second slash fails the token test below, as
  // does the ";" of a parameter.
  const std::size_t slash = text.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != slash && !IsTokenChar(text[i])) return false;
  return true;
}

// libcurl's own URL parser decides; the kit adds its rules on top.
bool CheckUrl(const std::string& url, std::string& error) {
  if (url.empty()) {
    error = "the URL is empty";
    return false;
  }
  // This also catches a zero byte, at which c_str() below would end, so the parser sees the same
  // text that is stored.
  if (HasControlChars(url)) {
    error = "the URL holds a control character (such as CR or LF)";
    return false;
  }
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed) {
    error = "out of memory while checking the URL";
    return false;
  }
  // With no flags set, libcurl neither guesses nor defaults a scheme, so "example.com/x" is
  // refused here.
  const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) {
    error = std::string("the URL is malformed: ") + curl_url_strerror(rc);
    return false;
  }
  char* part = nullptr;
  std::string scheme;
  // The part is allocated by libcurl, so it is copied before it is freed. If the read fails, the
  // scheme stays empty and the next test refuses it.
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK) scheme = part;
  curl_free(part);
  if (scheme != "http" && scheme != "https") {
    error = "the URL must start with http:// or https://";
    return false;
  }
  // Credentials belong in properties 59 and 40; a URL is shown in texts, a password never is.
  part = nullptr;
  const bool hasUser = curl_url_get(parsed.get(), CURLUPART_USER, &part, 0) == CURLUE_OK;
  curl_free(part);
  part = nullptr;
  const bool hasPassword = curl_url_get(parsed.get(), CURLUPART_PASSWORD, &part, 0) == CURLUE_OK;
  curl_free(part);
  if (hasUser || hasPassword) {
    error = "the URL must not carry a user or password (use properties 59 and 40)";
    return false;
  }
  return true;
}

}  // namespace

// The busy test comes first because Send gives the HTTP client pointers to these very fields; a
// set from the sink would change texts in the middle of their use.
int KitObject::Set(int property, int index, const void* value, int length) {
  if (busy_) return Fail(SOAPKIT_ERR_STATE, "the kit object is busy with a send (called from its event sink)");
  if (index != 0) return Fail(SOAPKIT_ERR_ARGUMENT, Name(property) + ": the index must be 0");
  switch (property) {
    case SOAPKIT_PROP_VALUE_FORMAT:
    case SOAPKIT_PROP_CONNECT_TIMEOUT_MS:
    case SOAPKIT_PROP_TIMEOUT_MS:
    case SOAPKIT_PROP_MAX_RESPONSE_BYTES:
      // The pointer's own value is the number and is never dereferenced; the length is ignored. A
      // null pointer is thus 0, valid as a value format but refused as a time-out or limit.
      return SetInteger(property, reinterpret_cast<intptr_t>(value));
    case SOAPKIT_PROP_FAULT_ACTOR:
    case SOAPKIT_PROP_FAULT_CODE:
    case SOAPKIT_PROP_FAULT_STRING:
    case SOAPKIT_PROP_PACKET:
    case SOAPKIT_PROP_XTEXT:
    case SOAPKIT_PROP_HTTP_STATUS:
      return Fail(SOAPKIT_ERR_ARGUMENT, Name(property) + " is read-only");
    case SOAPKIT_PROP_CONTENT_TYPE:
    case SOAPKIT_PROP_METHOD:
    case SOAPKIT_PROP_METHOD_URI:
    case SOAPKIT_PROP_PASSWORD:
    case SOAPKIT_PROP_URL:
    case SOAPKIT_PROP_USER:
    case SOAPKIT_PROP_XPATH:
    case SOAPKIT_PROP_SOAP_ACTION:
    case SOAPKIT_PROP_CA_FILE: {
      std::string_view text;
      // A length that counts the terminator is refused below: "abc" given with length 4 holds a
      // zero byte.
      if (!ReadCallerText(value, length, text)) return Fail(SOAPKIT_ERR_ARGUMENT, Name(property) + ": no text given");
      if (length != 0 && text.find('\0') != std::string_view::npos)  // a terminated text cannot hold one
        return Fail(SOAPKIT_ERR_ARGUMENT, Name(property) + ": the text holds a zero byte");
      return SetText(property, text);
    }
    default:
      return Fail(SOAPKIT_ERR_ARGUMENT, "unknown " + Name(property));
  }
}

int KitObject::SetText(int property, std::string_view text) {
  if (property == SOAPKIT_PROP_CA_FILE) {
    caFile_ = std::string(text);  // a file name: the caller's bytes, unconverted
    return SOAPKIT_OK;
  }
  // A send loop sets the same texts before every send; one already set (and
  // checked) is taken as it is, without a copy.
  const bool ascii = platform::IsAscii(text);
  // The path is stored before the query because Query works on xpath_.
  if (property == SOAPKIT_PROP_XPATH) {
    // Into the kept text: a send loop queries paths of the same length again and again.
    if (ascii)
      xpath_.assign(text.data(), text.size());
    else
      xpath_ = platform::CodePageToUtf8(text);
    return Query();
  }
  // ASCII bytes are the same in the caller's text and in the stored UTF-8, so they compare
  // directly; other texts need converting first. An empty stored value does not count as checked:
  // url_ starts out empty, and setting "" must still reach CheckUrl and be refused.
  if (ascii) {
    const std::string* current = Stored(property);
    if (current != nullptr && !current->empty() && *current == text) return SOAPKIT_OK;
  }
  std::string utf8 = ascii ? std::string(text) : platform::CodePageToUtf8(text);
  std::string error;
  switch (property) {
    case SOAPKIT_PROP_CONTENT_TYPE:
      if (!IsMediaType(utf8))
        return Fail(SOAPKIT_ERR_ARGUMENT, "content type \"" + utf8 +
                                              "\" is not of the form type/subtype (the kit adds the charset)");
      contentType_ = std::move(utf8);
      return SOAPKIT_OK;
    case SOAPKIT_PROP_METHOD:
      method_ = std::move(utf8);  // checked as an XML name when the request is built
      return SOAPKIT_OK;
    case SOAPKIT_PROP_METHOD_URI:
      // The URI becomes part of the default SOAPAction, which is sent in double quotes; a quote
      // inside would end the value early.
      if (HasControlChars(utf8) || utf8.find('"') != std::string::npos)
        return Fail(SOAPKIT_ERR_ARGUMENT, "the method URI holds a control character or a double quote");
      methodUri_ = std::move(utf8);
      return SOAPKIT_OK;
    case SOAPKIT_PROP_PASSWORD:
      password_ = std::move(utf8);
      return SOAPKIT_OK;
    case SOAPKIT_PROP_URL:
      if (!CheckUrl(utf8, error)) return Fail(SOAPKIT_ERR_ARGUMENT, error);
      url_ = std::move(utf8);
      return SOAPKIT_OK;
    case SOAPKIT_PROP_USER:
      // Basic authentication joins user and password with ":" and the first colon ends the user:
      // "a:b" with password "c" would be read as user "a", password "b:c".
      if (utf8.find(':') != std::string::npos)
        return Fail(SOAPKIT_ERR_ARGUMENT, "the user must not contain \":\" (HTTP Basic authentication)");
      user_ = std::move(utf8);
      return SOAPKIT_OK;
    case SOAPKIT_PROP_SOAP_ACTION:
      if (HasControlChars(utf8) || utf8.find('"') != std::string::npos)
        return Fail(SOAPKIT_ERR_ARGUMENT, "the SOAPAction holds a control character or a double quote");
      soapAction_ = std::move(utf8);
      return SOAPKIT_OK;
    default:
      return Fail(SOAPKIT_ERR_ARGUMENT, "unknown " + Name(property));
  }
}

// Serves the unchanged-text shortcut in SetText. A text property that is not listed here gets null
// and simply takes the full path of conversion and check.
const std::string* KitObject::Stored(int property) const {
  switch (property) {
    case SOAPKIT_PROP_CONTENT_TYPE: return &contentType_;
    case SOAPKIT_PROP_METHOD: return &method_;
    case SOAPKIT_PROP_METHOD_URI: return &methodUri_;
    case SOAPKIT_PROP_PASSWORD: return &password_;
    case SOAPKIT_PROP_URL: return &url_;
    case SOAPKIT_PROP_USER: return &user_;
    case SOAPKIT_PROP_SOAP_ACTION: return &soapAction_;
    default: return nullptr;
  }
}

int KitObject::SetInteger(int property, intptr_t value) {
  // The 32-bit maximum is used even where long has 64 bits, so the range is the same on every
  // platform and the cast to long below loses nothing.
  const intptr_t maxLong = std::numeric_limits<int32_t>::max();
  switch (property) {
    case SOAPKIT_PROP_VALUE_FORMAT:
      if (value != 0 && value != 2)
        return Fail(SOAPKIT_ERR_ARGUMENT, "value format " + std::to_string(value) + " is unknown (0 text, 2 XML)");
      valueFormat_ = value == 2 ? ValueFormat::Xml : ValueFormat::Text;
      return SOAPKIT_OK;
    case SOAPKIT_PROP_CONNECT_TIMEOUT_MS:
    case SOAPKIT_PROP_TIMEOUT_MS:
      if (value <= 0 || value > maxLong)
        return Fail(SOAPKIT_ERR_ARGUMENT, Name(property) + ": a time-out is 1 to 2147483647 milliseconds");
      (property == SOAPKIT_PROP_TIMEOUT_MS ? timeoutMs_ : connectTimeoutMs_) = static_cast<long>(value);
      return SOAPKIT_OK;
    case SOAPKIT_PROP_MAX_RESPONSE_BYTES:
      // There is no upper bound to test, as a pointer-sized value fits in int64_t on 32-bit and
      // 64-bit platforms.
      if (value <= 0) return Fail(SOAPKIT_ERR_ARGUMENT, Name(property) + ": the limit must be at least 1 byte");
      maxResponseBytes_ = static_cast<int64_t>(value);
      return SOAPKIT_OK;
    default:
      return Fail(SOAPKIT_ERR_ARGUMENT, "unknown " + Name(property));
  }
}

// Each property has its own map entry, and map entries do not move when others are added, so
// reading the URL leaves a pointer to the user text valid. Reading the same property again
// rewrites its entry and may invalidate the earlier pointer. An empty text gives a pointer to its
// terminator, not null.
char* KitObject::Hand(int property, const std::string& utf8, int* length) {
  std::string& out = out_[property];
  out = platform::Utf8ToCodePage(utf8);
  if (length != nullptr) *length = static_cast<int>(out.size());
  return &out[0];
}

// Unlike Set, this does not test busy_, so an event sink can read properties during a send. The
// length is zeroed first so that a null result comes with 0.
char* KitObject::Get(int property, int index, int* length) {
  if (length != nullptr) *length = 0;
  if (index != 0) {
    Fail(SOAPKIT_ERR_ARGUMENT, Name(property) + ": the index must be 0");
    return nullptr;
  }
  switch (property) {
    case SOAPKIT_PROP_CONTENT_TYPE: return Hand(property, contentType_, length);
    case SOAPKIT_PROP_FAULT_ACTOR: return Hand(property, fault_.actor, length);
    case SOAPKIT_PROP_FAULT_CODE: return Hand(property, fault_.code, length);
    case SOAPKIT_PROP_FAULT_STRING: return Hand(property, fault_.text, length);
    case SOAPKIT_PROP_METHOD: return Hand(property, method_, length);
    case SOAPKIT_PROP_METHOD_URI: return Hand(property, methodUri_, length);
    case SOAPKIT_PROP_URL: return Hand(property, url_, length);
    case SOAPKIT_PROP_USER: return Hand(property, user_, length);
    case SOAPKIT_PROP_XPATH: return Hand(property, xpath_, length);
    // This text and the packets keep their own converted copy in OutText and do not go through
    // out_.
    case SOAPKIT_PROP_XTEXT: return xtext_.InCodePage(length);
    case SOAPKIT_PROP_SOAP_ACTION: return Hand(property, soapAction_, length);
    case SOAPKIT_PROP_HTTP_STATUS: return Hand(property, httpStatus_, length);
    case SOAPKIT_PROP_VALUE_FORMAT: return Hand(property, std::to_string(static_cast<int>(valueFormat_)), length);
    case SOAPKIT_PROP_CONNECT_TIMEOUT_MS: return Hand(property, std::to_string(connectTimeoutMs_), length);
    case SOAPKIT_PROP_TIMEOUT_MS: return Hand(property, std::to_string(timeoutMs_), length);
    case SOAPKIT_PROP_MAX_RESPONSE_BYTES: return Hand(property, std::to_string(maxResponseBytes_), length);
    case SOAPKIT_PROP_CA_FILE: {
      // Hand would convert from UTF-8 and could garble a file name that was stored as the caller's
      // raw bytes.
      std::string& out = out_[property];
      out = caFile_;
      if (length != nullptr) *length = static_cast<int>(out.size());
      return &out[0];
    }
    case SOAPKIT_PROP_PACKET:
      // Send switches packet_ to Answer before it posts, so after a transport failure this reads
      // as an empty text, not as the old request. With no packet the result is null and no failure
      // is recorded.
      if (packet_ == Packet::Request) return request_.InCodePage(length);
      if (packet_ == Packet::Answer) return answerText_.InCodePage(length);
      return nullptr;
    case SOAPKIT_PROP_PASSWORD:
      Fail(SOAPKIT_ERR_ARGUMENT, "property 40 (the password) cannot be read");
      return nullptr;
    default:
      Fail(SOAPKIT_ERR_ARGUMENT, "unknown " + Name(property));
      return nullptr;
  }
}

}  // namespace soapkit
