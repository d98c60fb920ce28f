// A minimal HTTP server on 127.0.0.1 for the kit's answer fuzz target: one
// connection at a time, kept alive, every request answered with the bytes
// most recently set. It lives for the whole fuzzing process.
#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace fuzzserver {

class LoopbackServer {
 public:
  LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // The whole answer: status line, headers and body.
  void SetAnswer(std::string bytes);

 private:
  void Run();
  void Serve(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
  std::thread thread_;
};

}  // namespace fuzzserver
