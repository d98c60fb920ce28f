// HTTP exchanges over libcurl. Options that hold for the handle's life
// (protocols, TLS verification, no redirects, callbacks) are set once; those
// the caller can change are handed over again when they change. The proxy
// variables of the environment apply, as libcurl does by default.
#include "http_client.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace soapkit {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::string Base64(std::string_view in) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                       static_cast<unsigned char>(in[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(v >> shift) & 63];
  }
  if (i < in.size()) {
    const bool two = i + 1 < in.size();
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 | (two ? static_cast<unsigned char>(in[i + 1]) << 8 : 0u);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Peer(const char* ip, int port) {
  return std::string(ip != nullptr ? ip : "?") + " port " + std::to_string(port);
}

}  // namespace

HttpClient::~HttpClient() {
  if (curl_ != nullptr) curl_easy_cleanup(curl_);  // before the URL handle it refers to
  curl_slist_free_all(headers_);
}

bool HttpClient::Open(std::string& error) {
  curl_ = curl_easy_init();
  if (curl_ == nullptr) {
    error = "cannot create a libcurl handle";
    return false;
  }
  bool ok = curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // HTTP/1.1 keeps the status line's reason phrase, which error texts name.
  ok = ok && curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_POST, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &HttpClient::OnHeader) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &HttpClient::OnBody) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_SOCKOPTFUNCTION, &HttpClient::OnSocket) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_SOCKOPTDATA, this) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETFUNCTION, &HttpClient::OnClose) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETDATA, this) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_PREREQFUNCTION, &HttpClient::OnPrerequest) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_PREREQDATA, this) == CURLE_OK;
  if (!ok) {
    error = "libcurl refused a basic option (HTTP, HTTPS or TLS verification unavailable)";
    curl_easy_cleanup(curl_);
    curl_ = nullptr;
    return false;
  }
  // Remember the built-in CA bundle so that clearing the kit's CA file property restores it.
  char* defaultCa = nullptr;
  if (curl_easy_getinfo(curl_, CURLINFO_CAINFO, &defaultCa) == CURLE_OK && defaultCa != nullptr) {
    defaultCaFile_ = defaultCa;
    haveDefaultCaFile_ = true;
  }
  return true;
}

HttpResult HttpClient::Post(const HttpRequest& request, std::string& answer) {
  HttpResult result;
  answer.clear();
  if (curl_ == nullptr && !Open(result.error)) return result;

  if (!Apply(request, result.error)) return result;
  bool ok = curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size())) ==
            CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.body->data()) == CURLE_OK;
  if (!ok) {
    result.error = "libcurl refused an option of the request";
    return result;
  }

  answer_ = &answer;
  cap_ = request.maxResponseBytes;
  overCap_ = false;
  answerStarted_ = false;
  status_ = 0;
  reason_.clear();
  contentType_.clear();
  callbackError_.clear();
  attempts_ = 0;
  repostRefused_ = false;
  errorBuffer_[0] = '\0';

  inTransfer_ = true;
  const CURLcode rc = curl_easy_perform(curl_);
  inTransfer_ = false;

  curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, nullptr);  // the body belongs to the caller
  answer_ = nullptr;

  if (rc == CURLE_OK && !overCap_ && callbackError_.empty()) events_.EndTransfer(1);
  ReportClosed();

  if (overCap_) {
    result.kind = HttpResult::Kind::OverCap;
    result.error = "the answer is larger than the limit of " + std::to_string(cap_) + " bytes (property 204)";
    return result;
  }
  if (!callbackError_.empty()) {
    result.error = callbackError_;
    return result;
  }
  if (repostRefused_) {
    // libcurl's buffer keeps the failure that made it want to retry.
    result.kind = HttpResult::Kind::Transport;
    const std::string_view cause = Trim(errorBuffer_);
    result.error = (cause.empty() ? std::string("the connection closed before any answer came") : std::string(cause)) +
                   " (not posted again: the server may already have processed the request)";
    return result;
  }
  if (rc != CURLE_OK) {
    result.kind = HttpResult::Kind::Transport;
    std::string_view text = errorBuffer_[0] != '\0' ? std::string_view(errorBuffer_) : curl_easy_strerror(rc);
    result.error = std::string(Trim(text));
    return result;
  }
  long status = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  result.kind = HttpResult::Kind::Answered;
  result.status = status;
  result.reason = reason_;
  result.contentType = contentType_;
  return result;
}

// Basic credentials go in a header line of our own, made once per user and
// password: the same bytes libcurl would send, without encoding them anew for
// every request. Redirects are never followed, so they reach this host only.
bool HttpClient::Apply(const HttpRequest& request, std::string& error) {
  const std::string& caFile = !request.caFile->empty() ? *request.caFile : defaultCaFile_;
  const bool useCaFile = !request.caFile->empty() || haveDefaultCaFile_;
  const bool fresh = !applied_.valid;
  applied_.valid = false;  // until every option below is in place

  bool ok = true;
  if (fresh || applied_.url != *request.url) {
    ok = ApplyUrl(*request.url);
    if (ok) applied_.url = *request.url;
  }
  if (ok && (fresh || applied_.caFile != caFile)) {
    ok = curl_easy_setopt(curl_, CURLOPT_CAINFO, useCaFile ? caFile.c_str() : nullptr) == CURLE_OK;
    if (ok) applied_.caFile = caFile;
  }
  if (ok && (fresh || applied_.connectTimeoutMs != request.connectTimeoutMs)) {
    ok = curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs) == CURLE_OK;
    if (ok) applied_.connectTimeoutMs = request.connectTimeoutMs;
  }
  if (ok && (fresh || applied_.timeoutMs != request.timeoutMs)) {
    ok = curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, request.timeoutMs) == CURLE_OK;
    if (ok) applied_.timeoutMs = request.timeoutMs;
  }
  if (ok && (fresh || applied_.contentType != *request.contentType || applied_.soapAction != *request.soapAction ||
             applied_.user != *request.user || applied_.password != *request.password)) {
    std::string authorization;
    if (!request.user->empty())
      authorization = "Authorization: Basic " + Base64(*request.user + ":" + *request.password);
    curl_slist* headers = nullptr;
    for (const std::string& line : {"Content-Type: " + *request.contentType + "; charset=utf-8",
                                    "SOAPAction: \"" + *request.soapAction + "\"", std::string("Expect:"),
                                    authorization}) {
      if (line.empty()) continue;
      curl_slist* appended = curl_slist_append(headers, line.c_str());
      if (appended == nullptr) {
        curl_slist_free_all(headers);
        error = "out of memory while preparing the request headers";
        return false;
      }
      headers = appended;
    }
    ok = curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    if (!ok) {
      curl_slist_free_all(headers);
    } else {
      curl_slist_free_all(headers_);
      headers_ = headers;
      applied_.contentType = *request.contentType;
      applied_.soapAction = *request.soapAction;
      applied_.user = *request.user;
      applied_.password = *request.password;
    }
  }
  if (!ok) {
    error = "libcurl refused an option of the request";
    return false;
  }
  applied_.valid = true;
  return true;
}

// The URL goes to libcurl parsed, once per change: given as text, libcurl
// would parse it and write it out again at every send, a sixth of what a
// small exchange costs it. The kit checked the URL with the same parser
// when it was set.
bool HttpClient::ApplyUrl(const std::string& url) {
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_easy_setopt(curl_, CURLOPT_CURLU, parsed.get()) != CURLE_OK)
    return false;
  url_ = std::move(parsed);  // the handle refers to it from now on
  return true;
}

void HttpClient::HeaderLine(std::string_view line) {
  line = Trim(line);
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    // A status line; 1xx answers bring one each before the final one.
    const std::size_t sp1 = line.find(' ');
    const std::string_view version = line.substr(0, sp1);
    std::string_view rest = sp1 == std::string_view::npos ? std::string_view() : Trim(line.substr(sp1 + 1));
    const std::size_t sp2 = rest.find(' ');
    const std::string code(rest.substr(0, sp2));
    if (sp2 == std::string_view::npos)
      reason_.clear();
    else
      reason_.assign(Trim(rest.substr(sp2 + 1)));
    status_ = std::strtol(code.c_str(), nullptr, 10);
    contentType_.clear();
    if (!answerStarted_) {
      answerStarted_ = true;
      events_.EndTransfer(0);
      events_.StartTransfer(1);
    }
    events_.Status(version, static_cast<int>(status_), reason_);
    return;
  }
  if (line.empty()) {
    // End of a header block. A final answer announcing more than the cap is refused before its body.
    if (status_ >= 200) {
      curl_off_t length = -1;
      if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
        if (length > cap_)
          overCap_ = true;
        else
          answer_->reserve(static_cast<std::size_t>(length));
      }
    }
    return;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view field = Trim(line.substr(0, colon));
  const std::string_view value = Trim(line.substr(colon + 1));
  if (EqualsIgnoreCase(field, "Content-Type")) contentType_.assign(value);  // into the kept text
  events_.Header(field, value);
}

size_t HttpClient::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<HttpClient*>(self);
  const size_t n = size * count;
  try {
    client->HeaderLine(std::string_view(data, n));
  } catch (...) {
    client->callbackError_ = "out of memory while reading the answer's headers";
    return 0;
  }
  return client->overCap_ ? 0 : n;
}

size_t HttpClient::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<HttpClient*>(self);
  const size_t n = size * count;
  if (client->overCap_) return 0;
  if (static_cast<int64_t>(client->answer_->size() + n) > client->cap_) {
    client->overCap_ = true;
    return 0;
  }
  try {
    client->answer_->append(data, n);
  } catch (...) {
    client->callbackError_ = "out of memory while receiving the answer";
    return 0;
  }
  return n;
}

int HttpClient::OnSocket(void* self, curl_socket_t fd, curlsocktype purpose) {
  auto* client = static_cast<HttpClient*>(self);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKOPT_OK;
  // A new connection after a request has started is libcurl's retry (see OnPrerequest).
  if (client->attempts_ > 0) {
    client->repostRefused_ = true;
    return CURL_SOCKOPT_ERROR;
  }
  try {
    client->pending_.push_back(fd);
  } catch (...) {
    return CURL_SOCKOPT_ERROR;
  }
  return CURL_SOCKOPT_OK;
}

// Called before every request libcurl starts. A second one within one
// exchange is libcurl retrying on a fresh connection after a reused one died
// without an answer; a POST must not be sent twice behind the caller's back.
// (OnSocket refuses the retry's connection already; this covers a retry over
// a connection that is open anyway.)
int HttpClient::OnPrerequest(void* self, char* remoteIp, char*, int remotePort, int) {
  auto* client = static_cast<HttpClient*>(self);
  try {
    if (!client->pending_.empty()) {
      const std::string peer = Peer(remoteIp, remotePort);
      for (curl_socket_t fd : client->pending_) client->connected_.emplace_back(fd, peer);
      client->pending_.clear();
      client->events_.Connected("connected to " + peer);
    }
    if (++client->attempts_ > 1) {
      client->repostRefused_ = true;
      return CURL_PREREQFUNC_ABORT;
    }
    client->events_.StartTransfer(0);
  } catch (...) {
    client->callbackError_ = "out of memory while connecting";
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

int HttpClient::OnClose(void* self, curl_socket_t fd) {
  auto* client = static_cast<HttpClient*>(self);
  const int rc = close(fd);
  client->pending_.erase(std::remove(client->pending_.begin(), client->pending_.end(), fd), client->pending_.end());
  auto it = std::find_if(client->connected_.begin(), client->connected_.end(),
                         [fd](const auto& c) { return c.first == fd; });
  if (it != client->connected_.end()) {
    try {
      client->closedDuringTransfer_.push_back("connection to " + it->second + " closed");
    } catch (...) {
    }
    client->connected_.erase(it);
    if (!client->inTransfer_) client->ReportClosed();
  }
  return rc;
}

void HttpClient::ReportClosed() {
  std::vector<std::string> closed;
  closed.swap(closedDuringTransfer_);
  for (const std::string& description : closed) events_.Disconnected(description);
}

}  // namespace soapkit
