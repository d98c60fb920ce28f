// The raw-socket server: one detached thread per connection, so that a
// connection kept silent or trickling never holds up the next one.
#include "tests/faults/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace faults {
namespace {

// The loops that wait on a socket poll in slices of this length and test stopping_ between slices,
// so a silent peer delays the destructor by about one slice instead of blocking it for good. The
// trickling reply uses the same value as its pause between chunks.
constexpr int kSliceMs = 20;  // how often a waiting thread looks at the stop flag

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Searches a lowercased copy, so the header matches in any letter case. The leading CR LF ties the
// match to the start of a line, so "X-Content-Length:" is not taken for it. The 17 skips the 17
// characters of the search text; strtoul then passes over blanks and stops at the CR. Without the
// header the result is 0, an empty body.
std::size_t ContentLength(const std::string& head) {
  const std::string lower = Lower(head);
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return static_cast<std::size_t>(std::strtoul(lower.c_str() + at + 17, nullptr, 10));
}

}  // namespace

std::string HttpAnswer(int status, const std::string& reason, const std::string& contentType, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

RawServer::RawServer(Responder responder, std::size_t expectedRequests) : responder_(std::move(responder)) {
  // Reserving up front keeps the record from reallocating while a test measures memory, as long as
  // no more than expectedRequests entries are added.
  record_.reserve(expectedRequests);
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads the choice back into addr for
  // port_.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // The destructor does not run for an object whose constructor throws, so the descriptor has to
    // be closed here.
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because AcceptLoop uses listener_ as soon as it runs.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

RawServer::~RawServer() {
  // The order matters: the flag ends the loops, the join ensures that no further connection thread
  // can start, and only then can active_ reaching 0 mean that all are done. The detached threads
  // use this object's members, so it must not go away before that.
  stopping_ = true;
  acceptor_.join();
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return active_ == 0; });
  close(listener_);
}

std::string RawServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

std::vector<Answered> RawServer::Record() const {
  std::unique_lock<std::mutex> lock(mutex_);
  settled_.wait(lock, [this] { return unrecorded_ == 0; });
  return record_;
}

std::size_t RawServer::RequestCount() const {
  std::unique_lock<std::mutex> lock(mutex_);
  settled_.wait(lock, [this] { return unrecorded_ == 0; });
  return record_.size();
}

void RawServer::AcceptLoop() {
  while (!stopping_) {
    if (!WaitReadable(listener_, kSliceMs)) continue;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Counted here and not in the new thread, so that once the acceptor is joined the count
      // includes even a thread that has not run yet.
      ++active_;
    }
    std::thread([this, fd] {
      Serve(fd);
      // The lock is held until after notify_all, so the waiting destructor cannot go on and
      // destroy idle_ while it is still being notified.
      std::lock_guard<std::mutex> lock(mutex_);
      --active_;
      idle_.notify_all();
    }).detach();
  }
}

bool RawServer::WaitReadable(int fd, int timeoutMs) const {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

// Returns false when the peer closes, on a receive error or on stopping. The buffer belongs to the
// connection and outlives the call: bytes received beyond this request stay in it and start the
// next one.
bool RawServer::ReadRequest(int fd, std::string& buffer, RawRequest& request) {
  std::size_t headEnd;
  char chunk[16384];
  auto fill = [&]() {
    while (!stopping_) {
      if (!WaitReadable(fd, kSliceMs)) continue;
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    return false;
  };
  while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return false;
  // Keeps the CR LF of the last header line but not the blank line. For "POST / HTTP/1.1",
  // "Content-Length: 2" and the body "hi", headEnd is 34, the head has 36 characters, the body
  // starts at 38 and 40 bytes leave the buffer.
  request.head = buffer.substr(0, headEnd + 2);
  const std::size_t bodyStart = headEnd + 4;
  const std::size_t length = ContentLength(request.head);
  while (buffer.size() < bodyStart + length)
    if (!fill()) return false;
  request.body = buffer.substr(bodyStart, length);
  buffer.erase(0, bodyStart + length);
  return true;
}

bool RawServer::WriteAll(int fd, const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; the SIGPIPE sent
    // otherwise would end the whole test process. A partial send is continued from done.
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void RawServer::StreamUntilGone(int fd, const std::string& chunk, int pauseMs) const {
  while (!stopping_ && WriteAll(fd, chunk))
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
}

void RawServer::WaitUntilGone(int fd) const {
  char sink[4096];
  while (!stopping_) {
    if (!WaitReadable(fd, kSliceMs)) continue;
    if (recv(fd, sink, sizeof sink, 0) <= 0) return;
  }
}

void RawServer::Serve(int fd) {
  std::string buffer;
  RawRequest request;
  bool open = true;
  while (open && ReadRequest(fd, buffer, request)) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Raised before the responder runs and the answer goes out, so Record() called by a client
      // that already has its answer waits for the entry. The mutex is released in between, so
      // responders of different connections may run at the same time.
      ++unrecorded_;
    }
    Answered answered;
    Reply reply = responder_(request, answered.tag, answered.replyKind);
    answered.completes = reply.completes;
    answered.written = WriteAll(fd, reply.bytes);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      record_.push_back(answered);
      --unrecorded_;
    }
    settled_.notify_all();
    switch (reply.ending) {
      case Ending::KeepAlive:
        break;
      case Ending::Close:
        // Sends the FIN after the answer but keeps reading until the peer closes: closing with
        // unread input could reset the connection and cost the client the end of its answer.
        shutdown(fd, SHUT_WR);
        WaitUntilGone(fd);
        open = false;
        break;
      case Ending::Reset: {
        // With linger on and a time of 0, the close(fd) at the end of this method sends a RST
        // instead of a FIN.
        linger abort{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        open = false;
        break;
      }
      case Ending::Trickle:
        // Chunked encoding: one blank of the body at a time.
        StreamUntilGone(fd, "1\r\n \r\n", kSliceMs);
        open = false;
        break;
      case Ending::Flood:
        // The chunk size line is hexadecimal: "10000" announces the 0x10000 = 65536 blanks that
        // follow, and the two must stay equal for the encoding to be valid.
        StreamUntilGone(fd, "10000\r\n" + std::string(0x10000, ' ') + "\r\n", 0);
        open = false;
        break;
      case Ending::Silent:
        WaitUntilGone(fd);
        open = false;
        break;
    }
  }
  close(fd);
}

}  // namespace faults
