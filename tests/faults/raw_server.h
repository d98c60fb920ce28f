// A raw-socket HTTP server on 127.0.0.1 (ephemeral port) that answers each
// request with exactly the bytes a test scripts, then ends the connection the
// scripted way: kept open, closed, reset, trickling forever or silent. It
// keeps a compact record of what it answered, for checking a client's claims.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace faults {

// How a connection goes on once the scripted bytes are written.
enum class Ending {
  KeepAlive,  // read the next request on the same connection
  Close,      // orderly close (FIN)
  Reset,      // abortive close (RST)
  Trickle,    // keep sending one more small chunk of the body, slowly, forever
  Flood,      // keep sending large chunks of the body as fast as possible, forever
  Silent,     // send nothing more and never close
};

struct Reply {
  std::string bytes;  // status line, headers and body, possibly cut anywhere
  Ending ending = Ending::KeepAlive;
  // Whether a correct client must report this exchange as completed.
  bool completes = false;
};

struct RawRequest {
  std::string head;  // request line and headers
  std::string body;
};

// One answered request, small and fixed-size so that a long soak can keep
// them all without its memory growing.
struct Answered {
  int tag = -1;        // what the responder read from the request (-1: none)
  int replyKind = -1;  // the responder's own number for the reply it chose
  bool completes = false;
  bool written = false;  // every scripted byte was written
};

class RawServer {
 public:
  // Chooses the reply to a request; also names the request's tag and the
  // reply's kind for the record.
  using Responder = std::function<Reply(const RawRequest&, int& tag, int& replyKind)>;

  explicit RawServer(Responder responder, std::size_t expectedRequests = 64);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const;

  // Both wait until every request read so far has its entry, so that a
  // client that has its answer always finds it recorded.
  std::vector<Answered> Record() const;
  std::size_t RequestCount() const;
  std::size_t ConnectionCount() const { return connections_.load(); }

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool ReadRequest(int fd, std::string& buffer, RawRequest& request);
  bool WaitReadable(int fd, int timeoutMs) const;
  bool WriteAll(int fd, const std::string& bytes) const;
  void StreamUntilGone(int fd, const std::string& chunk, int pauseMs) const;
  void WaitUntilGone(int fd) const;

  Responder responder_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> connections_{0};
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  int active_ = 0;  // connection threads still running (they are detached)
  mutable std::condition_variable settled_;
  int unrecorded_ = 0;  // requests read whose entry is not yet in the record
  std::vector<Answered> record_;
};

// "HTTP/1.1 <status> <reason>" with Content-Type and Content-Length headers
// and the body.
std::string HttpAnswer(int status, const std::string& reason, const std::string& contentType, const std::string& body);

}  // namespace faults
