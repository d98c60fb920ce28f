// The send (method 13): posts the built request and sorts the answer into
// the kit's outcomes. A SOAP fault is recognised by the body whatever the
// HTTP status; any other non-2xx status is reported by its status line, and
// a body that is plainly not XML (an HTML logon page) is never parsed.
#include "kit_init.h"
#include "kit_object.h"

namespace soapkit {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Whether a non-2xx body may hold a SOAP fault: XML content types, or none given.
bool MayBeXml(std::string_view contentType) {
  return contentType.empty() || Lower(contentType).find("xml") != std::string::npos;
}

// The encoding of an answer for property 52: what the XML declaration
// named, else UTF-16 when a byte-order mark says so, else UTF-8.
std::string AnswerCharset(const std::string& declared, const std::string& body) {
  if (!declared.empty()) return declared;
  if (body.size() >= 2 && ((body[0] == '\xFE' && body[1] == '\xFF') || (body[0] == '\xFF' && body[1] == '\xFE')))
    return "UTF-16";
  return {};
}

}  // namespace

int KitObject::Send() {
  if (!haveRequest_) return Fail(SOAPKIT_ERR_STATE, "no request to send (build one first with method 6)");
  if (url_.empty()) return Fail(SOAPKIT_ERR_STATE, "no URL set (property 58)");
  if (!InitLibrariesOnce()) return Fail(SOAPKIT_ERR_INTERNAL, "libcurl could not be initialised");
  if (!http_) http_ = std::make_unique<HttpClient>(events_);

  answer_.Reset();
  std::string body = answerText_.Release();
  fault_ = Fault{};
  httpStatus_.clear();
  xpath_.clear();
  xtext_.Clear();
  packet_ = Packet::Answer;

  HttpRequest request;
  request.url = &url_;
  request.body = &request_.raw();
  request.contentType = &contentType_;
  request.soapAction = soapAction_.empty() ? &requestAction_ : &soapAction_;
  request.user = &user_;
  request.password = &password_;
  request.caFile = &caFile_;
  request.connectTimeoutMs = connectTimeoutMs_;
  request.timeoutMs = timeoutMs_;
  request.maxResponseBytes = maxResponseBytes_;

  HttpResult result;
  {
    // The event sink runs inside Post; while it does, the object refuses sets and methods.
    struct BusyScope {
      bool& busy;
      explicit BusyScope(bool& b) : busy(b) { busy = true; }
      ~BusyScope() { busy = false; }
    } scope(busy_);
    result = http_->Post(request, body);
  }

  switch (result.kind) {
    case HttpResult::Kind::Internal: return Fail(SOAPKIT_ERR_INTERNAL, result.error);
    case HttpResult::Kind::Transport: return Fail(SOAPKIT_ERR_TRANSPORT, result.error);
    case HttpResult::Kind::OverCap: return Fail(SOAPKIT_ERR_RESPONSE, result.error);
    case HttpResult::Kind::Answered: break;
  }

  httpStatus_ = std::to_string(result.status);
  const bool success = result.status >= 200 && result.status < 300;
  auto statusLine = [&] {
    std::string line = "HTTP " + httpStatus_;
    if (!result.reason.empty()) line.append(" ").append(result.reason);
    if (result.status >= 300 && result.status < 400) line += " (redirects are not followed)";
    return line;
  };

  if (!success && !MayBeXml(result.contentType)) {
    answerText_.Assign(std::move(body));
    return Fail(SOAPKIT_ERR_HTTP, statusLine());
  }

  std::string error;
  const Answer::Kind kind = answer_.Parse(reader_, body, error);
  const std::string charset = AnswerCharset(answer_.encoding(), body);
  answerText_.Assign(std::move(body), charset, kind != Answer::Kind::Invalid);

  if (kind == Answer::Kind::Fault) {
    fault_ = answer_.fault();
    return Fail(SOAPKIT_ERR_FAULT, "SOAP fault received (HTTP " + httpStatus_ + ")");
  }
  if (!success) {
    answer_.Reset();
    return Fail(SOAPKIT_ERR_HTTP, statusLine());
  }
  if (kind == Answer::Kind::Invalid) return Fail(SOAPKIT_ERR_RESPONSE, error);
  return SOAPKIT_OK;
}

}  // namespace soapkit
