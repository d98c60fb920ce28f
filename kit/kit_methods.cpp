// Methods of a kit object other than the send: adding namespaces and
// parameters, building the request, and the object's error text. Each build
// starts the next package afresh: what was added before it is gone, whether
// the build succeeded or not, so that a caller adding its full lists for
// every package never sends a namespace or parameter twice.
#include "kit_init.h"
#include "kit_object.h"
#include "platform/codepage.h"

namespace soapkit {

KitObject::KitObject(SOAP_EventSink sink, void* context) : events_(sink, context) { InitLibrariesOnce(); }

KitObject::~KitObject() {
  events_.Silence();  // closing connections must not call back into a host that is tearing down
  http_.reset();
}

int KitObject::Fail(int code, std::string text) {
  lastError_ = std::move(text);
  haveLastError_ = true;
  return code;
}

char* KitObject::LastError() {
  if (!haveLastError_) return nullptr;
  lastErrorOut_ = platform::Utf8ToCodePage(lastError_);
  return &lastErrorOut_[0];
}

int KitObject::Do(int method, int count, void** args, int* lengths) {
  if (busy_) return Fail(SOAPKIT_ERR_STATE, "the kit object is busy with a send (called from its event sink)");
  if (count < 0 || (count > 0 && args == nullptr))
    return Fail(SOAPKIT_ERR_ARGUMENT, "method " + std::to_string(method) + ": the argument list is missing");

  std::string texts[2];
  auto takeTexts = [&](const char* what, const char* first, const char* second) -> int {
    if (count != 2)
      return Fail(SOAPKIT_ERR_ARGUMENT, std::string(what) + " takes 2 arguments (" + first + ", " + second +
                                            "), not " + std::to_string(count));
    for (int i = 0; i < 2; ++i) {
      std::string_view text;
      if (!ReadCallerText(args[i], lengths != nullptr ? lengths[i] : 0, text))
        return Fail(SOAPKIT_ERR_ARGUMENT, std::string(what) + ": the " + (i == 0 ? first : second) + " is missing");
      texts[i] = platform::CodePageToUtf8(text);
    }
    return SOAPKIT_OK;
  };

  switch (method) {
    case SOAPKIT_DO_ADD_NAMESPACE: {
      const int rc = takeTexts("method 3 (add namespace)", "prefix", "URI");
      return rc != SOAPKIT_OK ? rc : AddNamespace(std::move(texts[0]), std::move(texts[1]));
    }
    case SOAPKIT_DO_ADD_PARAM: {
      const int rc = takeTexts("method 4 (add parameter)", "name", "value");
      return rc != SOAPKIT_OK ? rc : AddParam(texts[0], std::move(texts[1]));
    }
    case SOAPKIT_DO_APPEND_TO_PARAM: {
      std::string_view text;
      if (count != 1)
        return Fail(SOAPKIT_ERR_ARGUMENT, "method 5 (append to parameter) takes 1 argument (text), not " +
                                              std::to_string(count));
      if (!ReadCallerText(args[0], lengths != nullptr ? lengths[0] : 0, text))
        return Fail(SOAPKIT_ERR_ARGUMENT, "method 5 (append to parameter): the text is missing");
      return AppendToParam(platform::CodePageToUtf8(text));
    }
    case SOAPKIT_DO_BUILD_PACKET:
      if (count != 0) return Fail(SOAPKIT_ERR_ARGUMENT, "method 6 (build) takes no arguments");
      return Build();
    case SOAPKIT_DO_SEND_REQUEST:
      if (count != 0) return Fail(SOAPKIT_ERR_ARGUMENT, "method 13 (send) takes no arguments");
      return Send();
    default:
      return Fail(SOAPKIT_ERR_ARGUMENT, "unknown method " + std::to_string(method));
  }
}

int KitObject::AddNamespace(std::string prefix, std::string uri) {
  if (!IsXmlName(prefix))
    return Fail(SOAPKIT_ERR_ARGUMENT, "namespace prefix \"" + prefix + "\" is not an XML name without a colon");
  if (std::string_view(prefix) == "xml" || std::string_view(prefix) == "xmlns")
    return Fail(SOAPKIT_ERR_ARGUMENT, "namespace prefix \"" + prefix + "\" is reserved by XML");
  if (uri.empty()) return Fail(SOAPKIT_ERR_ARGUMENT, "namespace URI of prefix \"" + prefix + "\" is empty");
  if (!HasOnlyXmlChars(uri))
    return Fail(SOAPKIT_ERR_ARGUMENT, "namespace URI of prefix \"" + prefix + "\" holds a character XML cannot carry");
  namespaces_.push_back({std::move(prefix), std::move(uri)});
  return SOAPKIT_OK;
}

int KitObject::AddParam(const std::string& name, std::string value) {
  if (!IsXmlName(name))
    return Fail(SOAPKIT_ERR_ARGUMENT, "parameter name \"" + name + "\" is not an XML name without a colon");
  params_.push_back(Param{name, std::move(value), {}, valueFormat_});  // a value may be many megabytes: no copy
  return SOAPKIT_OK;
}

int KitObject::AppendToParam(const std::string& text) {
  if (params_.empty())
    return Fail(SOAPKIT_ERR_STATE, "method 5 (append to parameter): no parameter added since the last build");
  params_.back().appended.Append(text);
  return SOAPKIT_OK;
}

int KitObject::Build() {
  // The package moves into parts kept by the object, and their emptied
  // lists come back for the next package: a send loop builds the same shape
  // again and again without new storage.
  EnvelopeParts& parts = parts_;
  parts.namespaces.swap(namespaces_);
  parts.params.swap(params_);
  namespaces_.clear();
  params_.clear();
  parts.method = method_;
  parts.methodUri = methodUri_;
  // A failed build leaves nothing to send; the old request text stays
  // readable through pointers already handed out, until the next build.
  haveRequest_ = false;
  packet_ = Packet::None;
  // The last request's storage serves this one, unless it was a large one.
  std::string xml = request_.Release();
  if (xml.capacity() > kKeptRequestBytes) std::string().swap(xml);
  std::string error;
  const bool built = BuildEnvelope(parts, frame_, reader_, xml, error);
  parts.namespaces.clear();
  parts.params.clear();
  if (!built) return Fail(SOAPKIT_ERR_BUILD, error);
  request_.Assign(std::move(xml), {}, true);
  // Into the kept text: the same action is built for every package of a send loop.
  requestAction_.assign(parts.methodUri).append(":").append(parts.method).append(":").append(parts.method)
      .append("Request");
  haveRequest_ = true;
  packet_ = Packet::Request;
  return SOAPKIT_OK;
}

int KitObject::Query() {
  const std::string& path = xpath_;
  xtext_.Clear();
  if (path.empty()) return Fail(SOAPKIT_ERR_ARGUMENT, "the path is empty");
  if (!answer_.HasDocument()) return Fail(SOAPKIT_ERR_STATE, "no SOAP answer to query (send a request first)");
  std::string& result = queryResult_;
  if (result.capacity() > 4096) std::string().swap(result);  // only short texts' storage is kept
  switch (answer_.Select(path, result)) {
    case Answer::Query::Found:
      xtext_.AssignUtf8Copy(result, true, false);  // text of a parsed answer: UTF-8
      return SOAPKIT_OK;
    case Answer::Query::Malformed:
      return Fail(SOAPKIT_ERR_ARGUMENT, result);
    case Answer::Query::NotFound:
      return Fail(SOAPKIT_ERR_XPATH, result);
  }
  return Fail(SOAPKIT_ERR_ARGUMENT, result);
}

}  // namespace soapkit
