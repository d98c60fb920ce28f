/*
 * Runs an httplib server on a background thread and keeps a copy of each GET or POST request
 * before passing it to the test's handler. Server threads write the recorded requests and client
 * ports while the test thread reads them, so both sides take the same mutex and readers get
 * copies. The constructor returns only once the server is running.
 */
#include "tests/support/local_server.h"

#include <chrono>
#include <stdexcept>

namespace testing_support {

std::string ReceivedRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

LocalServer::LocalServer(Handler handler, const std::string& certFile, const std::string& keyFile) {
  if (!certFile.empty()) {
    server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    tls_ = true;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  auto record = [this, handler](const httplib::Request& req, httplib::Response& res) {
    {
      // The lock ends before the handler runs, so a handler may itself call Requests() without
      // deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back({req.method, req.path, req.body, req.headers, req.remote_port});
      // Requests on one kept-alive connection share a client port and count once in the set.
      ports_.insert(req.remote_port);
    }
    handler(req, res);
  };
  // Without it every send on a kept-alive connection waits for a delayed ACK.
  server_->set_tcp_nodelay(true);
  server_->Post(".*", record);
  server_->Get(".*", record);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a test server on 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() {
  // stop() ends the listening call so that join() can return; the members the handler uses are
  // destroyed only after that.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LocalServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> LocalServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

ReceivedRequest LocalServer::LastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.empty() ? ReceivedRequest{} : requests_.back();
}

std::size_t LocalServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ports_.size();
}

}  // namespace testing_support
