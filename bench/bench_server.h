// The benchmark's server: cpp-httplib on 127.0.0.1 (ephemeral port, plain
// or TLS) that keeps connections open, answers each POST with the packet set
// for its path without copying it, and counts what the figures need: TCP
// connections accepted, distinct client ports, requests, TLS handshakes.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace bench {

struct ServerCounts {
  std::uint64_t accepted = 0;    // TCP connections accepted
  std::uint64_t requests = 0;
  std::uint64_t handshakes = 0;  // completed TLS handshakes (0 over plain HTTP)
};

struct SeenRequest {
  std::string body;
  std::string contentType;
  std::string soapAction;
  std::string authorization;
};

class BenchServer {
 public:
  // Plain HTTP; with certificate and key files, HTTPS.
  explicit BenchServer(const std::string& certFile = {}, const std::string& keyFile = {});
  ~BenchServer();
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  std::string Url(const std::string& path) const;
  void SetAnswer(const std::string& path, std::string body);

  ServerCounts Counts() const;
  // Distinct client ports seen since the last call of StartPortWindow.
  void StartPortWindow();
  std::size_t PortsInWindow() const;
  SeenRequest LastRequest() const;

 private:
  class CountingQueue;

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  std::atomic<std::uint64_t> accepted_{0};
  std::atomic<std::uint64_t> requests_{0};
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::string>> answers_;
  std::set<int> ports_;
  SeenRequest last_;
};

}  // namespace bench
