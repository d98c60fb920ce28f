// The kit's HTTP side: one libcurl easy handle per kit object, made on the
// first send and kept for the object's life so that consecutive sends reuse
// the connection. It posts a request body and takes in the answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "event_sink.h"

namespace soapkit {

// Owns a parsed URL of libcurl's.
struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct HttpRequest {
  const std::string* url = nullptr;
  const std::string* body = nullptr;
  const std::string* contentType = nullptr;  // media type; the header adds "; charset=utf-8"
  const std::string* soapAction = nullptr;   // the header puts it in double quotes
  const std::string* user = nullptr;      // empty: no authentication
  const std::string* password = nullptr;
  const std::string* caFile = nullptr;    // empty: libcurl's default CA store
  long connectTimeoutMs = 0;
  long timeoutMs = 0;
  int64_t maxResponseBytes = 0;
};

struct HttpResult {
  enum class Kind { Answered, Transport, OverCap, Internal };
  Kind kind = Kind::Internal;
  long status = 0;
  // Reason phrase of the status line and content type of the answer: the
  // client's own texts, valid until its next Post.
  std::string_view reason;
  std::string_view contentType;
  std::string error;        // libcurl's text for Transport, ours otherwise
};

class HttpClient {
 public:
  explicit HttpClient(EventSink& events) : events_(events) {}
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Posts the request; `answer` receives the body (emptied first).
  HttpResult Post(const HttpRequest& request, std::string& answer);

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnSocket(void* self, curl_socket_t fd, curlsocktype purpose);
  static int OnClose(void* self, curl_socket_t fd);
  static int OnPrerequest(void* self, char* remoteIp, char* localIp, int remotePort, int localPort);

  bool Open(std::string& error);
  bool Apply(const HttpRequest& request, std::string& error);
  bool ApplyUrl(const std::string& url);
  void HeaderLine(std::string_view line);

  EventSink& events_;
  CURL* curl_ = nullptr;
  std::string defaultCaFile_;
  bool haveDefaultCaFile_ = false;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  // What the handle was last given. A send loop repeats the same settings,
  // so only what changed is handed to libcurl again (it copies and re-parses
  // each option it is given).
  struct Applied {
    bool valid = false;
    std::string url;
    std::string caFile;
    std::string contentType;
    std::string soapAction;
    std::string user;
    std::string password;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
  } applied_;
  curl_slist* headers_ = nullptr;
  std::unique_ptr<CURLU, UrlFree> url_;  // what CURLOPT_CURLU points at

  // State of the exchange in progress.
  std::string* answer_ = nullptr;
  int64_t cap_ = 0;
  bool overCap_ = false;
  bool answerStarted_ = false;
  long status_ = 0;
  std::string reason_;
  std::string contentType_;
  std::string callbackError_;  // a failure inside a callback (out of memory)
  int attempts_ = 0;           // requests started in this exchange
  bool repostRefused_ = false;

  // Sockets opened but not yet connected, and connections with their peer.
  std::vector<curl_socket_t> pending_;
  std::vector<std::pair<curl_socket_t, std::string>> connected_;
  // Connections closed during a transfer are reported once it has ended.
  bool inTransfer_ = false;
  std::vector<std::string> closedDuringTransfer_;
  void ReportClosed();
};

}  // namespace soapkit
