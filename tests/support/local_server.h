// An in-process HTTP server on 127.0.0.1 with an ephemeral port, for tests.
// It records every request it receives; the handler decides the answer.
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
  int remotePort = 0;

  std::string Header(const std::string& name) const;
};

class LocalServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Plain HTTP; with certificate and key files, HTTPS.
  explicit LocalServer(Handler handler, const std::string& certFile = {}, const std::string& keyFile = {});
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path (or https).
  std::string Url(const std::string& path = "/") const;

  std::vector<ReceivedRequest> Requests() const;
  ReceivedRequest LastRequest() const;
  // TCP connections seen so far (distinct client ports).
  std::size_t ConnectionCount() const;

  httplib::Server& server() { return *server_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::set<int> ports_;
};

}  // namespace testing_support
