// The bare TCP test server (see raw_server.h). One connection at a time is
// enough for a single kit object; a poll timeout lets the destructor stop it.
#include "tests/kit/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace kit_test {

namespace {

// Waits up to 50 ms for `fd` to become readable.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 50) > 0;
}

}  // namespace

std::string RawAnswer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

RawServer::RawServer(Policy policy) : policy_(std::move(policy)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("cannot start a raw test server on 127.0.0.1");
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
  stop_ = true;
  thread_.join();
  close(listener_);
}

void RawServer::Serve() {
  while (!stop_) {
    if (!Readable(listener_)) continue;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    Connection(fd);
  }
}

void RawServer::Connection(int fd) {
  std::string in;
  for (int number = 1; !stop_;) {
    // One request: the head up to the blank line, then Content-Length bytes.
    const std::size_t head = in.find("\r\n\r\n");
    if (head != std::string::npos) {
      const std::size_t at = in.find("Content-Length: ");
      const std::size_t length = at < head ? std::strtoul(in.c_str() + at + 16, nullptr, 10) : 0;
      if (in.size() >= head + 4 + length) {
        in.erase(0, head + 4 + length);
        ++requests_;
        const Reply reply = policy_(number++);
        if (reply.answer.empty()) {
          const linger reset{1, 0};
          setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
          break;
        }
        const ssize_t sent = send(fd, reply.answer.data(), reply.answer.size(), MSG_NOSIGNAL);
        if (sent != static_cast<ssize_t>(reply.answer.size()) || reply.then == Then::Close) break;
        continue;
      }
    }
    if (!Readable(fd)) continue;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    in.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  ++closed_;
}

}  // namespace kit_test
