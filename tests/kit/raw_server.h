// A bare TCP server on 127.0.0.1 for what cpp-httplib cannot be made to do:
// it reads each HTTP request whole, then answers it and keeps or closes the
// connection, or resets the connection without a word, as the test decides.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kit_test {

class RawServer {
 public:
  enum class Then { KeepOpen, Close };
  struct Reply {
    std::string answer;  // raw HTTP; "" resets the connection instead
    Then then = Then::KeepOpen;
  };
  // Gets the request's number on its connection (1, 2, ...).
  using Policy = std::function<Reply(int requestOnConnection)>;

  explicit RawServer(Policy policy);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/raw"; }
  int Requests() const { return requests_; }     // read whole, over all connections
  int Connections() const { return connections_; }
  int Closed() const { return closed_; }  // connections the server has closed

 private:
  void Serve();
  void Connection(int fd);

  Policy policy_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> connections_{0};
  std::atomic<int> closed_{0};
  std::thread thread_;
};

// A 200 answer carrying `body` as text/xml.
std::string RawAnswer(const std::string& body);

}  // namespace kit_test
