// The loopback server's accept-and-answer loop: requests are read whole
// (headers, then Content-Length bytes) and answered in order on one connection.
#include "fuzz/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace fuzzserver {
namespace {

// Looks only at text that follows a "\r\n", so the request line itself is never matched. Or-ing
// both sides with 0x20 folds letter case and leaves "-" and ":" as they are. Without the header
// the result is 0, and the request ends at its blank line.
std::size_t ContentLength(const std::string& head) {
  for (std::size_t at = 0; (at = head.find("\r\n", at)) != std::string::npos; at += 2) {
    static const char kName[] = "content-length:";
    std::size_t i = 0;
    while (kName[i] != '\0' && at + 2 + i < head.size() && (head[at + 2 + i] | 0x20) == (kName[i] | 0x20)) ++i;
    // strtoul skips the blanks after the colon and stops at the line end: "Content-Length: 42\r\n"
    // gives 42.
    if (kName[i] == '\0') return static_cast<std::size_t>(std::strtoul(head.c_str() + at + 2 + i, nullptr, 10));
  }
  return 0;
}

bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return; otherwise SIGPIPE would end the process.
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port in addr is still 0, so the system picks a free one and getsockname reads it back.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("loopback server");
    std::abort();
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because Run needs the listening socket. The detached thread keeps using this
  // object, which must therefore never be destroyed while the process runs.
  thread_ = std::thread([this] { Run(); });
  thread_.detach();
}

void LoopbackServer::SetAnswer(std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  answer_ = std::move(bytes);
}

void LoopbackServer::Run() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Serve(fd);
    close(fd);
  }
}

void LoopbackServer::Serve(int fd) {
  std::string buffer;
  char chunk[65536];
  for (;;) {
    std::size_t headEnd;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    // The +2 keeps the last header's line end in the text searched. With headEnd 100 and a
    // Content-Length of 5, the request ends at 109.
    const std::size_t end = headEnd + 4 + ContentLength(buffer.substr(0, headEnd + 2));
    while (buffer.size() < end) {
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    // Bytes past the end belong to the next request and stay in the buffer.
    buffer.erase(0, end);
    std::string answer;
    {
      // Copying under the lock lets SetAnswer proceed while a slow send is running.
      std::lock_guard<std::mutex> lock(mutex_);
      answer = answer_;
    }
    if (!WriteAll(fd, answer)) return;
  }
}

}  // namespace fuzzserver
