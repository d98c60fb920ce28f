// The benchmark server. Connections are counted where cpp-httplib hands an
// accepted socket to its worker pool; handshakes come from the OpenSSL
// context's own statistics.
#include "bench/bench_server.h"

#include <openssl/ssl.h>

#include <chrono>
#include <stdexcept>

namespace bench {

namespace {

// A keep-alive connection occupies its worker until it closes, so up to eight connections are
// served at once and further ones wait in the queue.
constexpr std::size_t kWorkers = 8;
constexpr char kAnswerType[] = "text/xml; charset=utf-8";

}  // namespace

// httplib's worker pool, counting every accepted connection it is given.
class BenchServer::CountingQueue : public httplib::TaskQueue {
 public:
  explicit CountingQueue(std::atomic<std::uint64_t>& accepted) : accepted_(accepted), pool_(kWorkers) {}
  // httplib enqueues one task per accepted socket, not per request, so a hundred requests over one
  // kept-open connection add 1 here and 100 to `requests_`.
  void enqueue(std::function<void()> fn) override {
    ++accepted_;
    pool_.enqueue(std::move(fn));
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  std::atomic<std::uint64_t>& accepted_;
  httplib::ThreadPool pool_;
};

// An empty `certFile` selects plain HTTP. The constructor returns only once the server is running,
// so the caller can use Url and send at once; a bad certificate or a failed bind throws before the
// thread is started.
BenchServer::BenchServer(const std::string& certFile, const std::string& keyFile) {
  if (!certFile.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    if (!tls->is_valid()) throw std::runtime_error("the TLS server cannot load its certificate or key");
    server_ = std::move(tls);
    tls_ = true;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // httplib calls this when it starts listening and deletes the queue itself, hence the bare
  // `new`.
  server_->new_task_queue = [this] { return new CountingQueue(accepted_); };
  // One connection must be able to carry every send of a figure.
  server_->set_keep_alive_max_count(100000000);
  // In seconds: a connection may sit idle for five minutes between requests before the server
  // closes it, which would otherwise show up as an extra connection.
  server_->set_keep_alive_timeout(300);
  // Without this, small writes could be held back until earlier ones are acknowledged, and that
  // wait would enter the measured times.
  server_->set_tcp_nodelay(true);
  // 256 << 20 is 268,435,456 bytes, the largest request body accepted.
  server_->set_payload_max_length(256u << 20);
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
    ++requests_;
    std::shared_ptr<const std::string> answer;
    {
      // The lock covers the bookkeeping and the copying of the answer's pointer, not the sending.
      // SetAnswer can therefore replace the entry meanwhile: this response keeps the old string
      // alive through its own shared_ptr.
      std::lock_guard<std::mutex> lock(mutex_);
      ports_.insert(req.remote_port);
      last_.body = req.body;
      last_.contentType = req.get_header_value("Content-Type");
      last_.soapAction = req.get_header_value("SOAPAction");
      last_.authorization = req.get_header_value("Authorization");
      auto it = answers_.find(req.path);
      if (it != answers_.end()) answer = it->second;
    }
    if (!answer) {
      res.status = 404;
      res.set_content("no answer set for this path", "text/plain");
      return;
    }
    // Streamed from the shared packet: no copy per answer, even at 10 MB.
    res.set_content_provider(answer->size(), kAnswerType,
                             [answer](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               sink.write(answer->data() + offset, length);
                               return true;
                             });
  });
  // Binding before the thread starts makes the port known here; connections are accepted once
  // listen_after_bind runs.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind the benchmark server on 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// stop makes listen_after_bind return, and the join must follow before the members go, because the
// thread and its handlers use them through `this`.
BenchServer::~BenchServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string BenchServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// The string is moved into shared ownership before the lock is taken, so handlers wait only for
// the map update. A second call for the same path replaces the answer.
void BenchServer::SetAnswer(const std::string& path, std::string body) {
  auto shared = std::make_shared<const std::string>(std::move(body));
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[path] = std::move(shared);
}

ServerCounts BenchServer::Counts() const {
  ServerCounts c;
  c.accepted = accepted_.load();
  c.requests = requests_.load();
  if (tls_) {
    // The cast holds because `tls_` is set only where `server_` receives an SSLServer.
    SSL_CTX* ctx = static_cast<httplib::SSLServer&>(*server_).ssl_context();
    c.handshakes = static_cast<std::uint64_t>(SSL_CTX_sess_accept_good(ctx));
  }
  return c;
}

void BenchServer::StartPortWindow() {
  std::lock_guard<std::mutex> lock(mutex_);
  ports_.clear();
}

// Ports are noted per request, so a connection opened before the window counts as soon as it sends
// within it, and one that sends nothing does not count.
std::size_t BenchServer::PortsInWindow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ports_.size();
}

SeenRequest BenchServer::LastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_;
}

}  // namespace bench
