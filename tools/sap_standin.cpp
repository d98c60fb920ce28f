// sap_standin: a local stand-in for the SAP material and document services,
// for trying the library without an SAP system. Listens on 127.0.0.1 only,
// reports every request it receives on stdout and stops on SIGINT/SIGTERM.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "tools/standin_options.h"
#include "tools/standin_request.h"
#include "tools/standin_service.h"

namespace {

std::mutex g_outputMutex;

void Print(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_outputMutex);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string SoapActionOf(const httplib::Request& req) {
  if (!req.has_header("SOAPAction")) return "(none)";
  const std::string value = req.get_header_value("SOAPAction");
  return value.empty() ? "(empty)" : value;
}

// One block per request; the password is never part of it.
std::string Report(int number, const httplib::Request& req, const standin::Answer& answer) {
  const std::string n = std::to_string(number);
  std::string block = "== request " + n + "\n";
  block += "method: " + req.method + "\n";
  block += "path: " + req.path + "\n";
  block += "content-type: " + req.get_header_value("Content-Type") + "\n";
  block += "SOAPAction: " + SoapActionOf(req) + "\n";
  block += "user: " + (answer.user.empty() ? std::string("(none)") : answer.user) + "\n";
  block += "function: " + (answer.function.empty() ? std::string("(none)") : answer.function) + "\n";
  block += "answer: " + answer.summary + "\n";
  block += "body:\n" + req.body;
  if (!req.body.empty() && req.body.back() != '\n') block += "\n";
  block += "== end of request " + n + "\n";
  return block;
}

bool WritePortFile(const std::string& path, int port) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << port << "\n";
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  standin::Options options;
  std::string problem;
  switch (standin::ParseOptions(argc, argv, options, problem)) {
    case standin::ParseOutcome::Help:
      std::fputs(standin::Usage(), stdout);
      return 0;
    case standin::ParseOutcome::Error:
      std::fprintf(stderr, "sap_standin: %s\n\n%s", problem.c_str(), standin::Usage());
      return 2;
    case standin::ParseOutcome::Run:
      break;
  }

  // The signals are taken by sigwait on this thread; every other thread,
  // the server's workers included, inherits the blocked mask. A shell starts
  // background jobs with SIGINT ignored, and an ignored signal never reaches
  // sigwait, so both get their default disposition back first.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  standin::InitRequestParser();

  httplib::Server server;
  server.set_payload_max_length(100u * 1024u * 1024u);  // the ICM's default request limit
  std::atomic<int> counter{0};
  auto handler = [&](const httplib::Request& req, httplib::Response& res) {
    const standin::Received received{req.method, req.path, req.get_header_value("Authorization"), req.body};
    const standin::Answer answer = standin::AnswerRequest(options, received);
    res.status = answer.status;
    for (const auto& h : answer.headers) res.set_header(h.first.c_str(), h.second);
    res.set_content(answer.body, answer.contentType.c_str());
    Print(Report(++counter, req, answer));
  };
  server.Post(".*", handler);
  server.Get(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
  server.Options(".*", handler);

  const int port = options.port == 0 ? server.bind_to_any_port("127.0.0.1")
                                     : (server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (port <= 0) {
    std::fprintf(stderr, "sap_standin: cannot listen on 127.0.0.1:%d: %s\n", options.port, std::strerror(errno));
    return 1;
  }
  std::atomic<bool> stopping{false};
  std::atomic<bool> listenerEnded{false};
  std::thread listener([&] {
    server.listen_after_bind();
    listenerEnded = true;
    // A listener that ends by itself wakes the main thread like a signal.
    if (!stopping) {
      std::fprintf(stderr, "sap_standin: the server stopped unexpectedly\n");
      kill(getpid(), SIGTERM);
    }
  });
  auto stop = [&] {
    stopping = true;
    server.stop();
    listener.join();
  };

  // Server::stop() has no effect before the accept loop runs, so a stop
  // signal that came earlier would be lost: announce the port only then.
  while (!server.is_running() && !listenerEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (listenerEnded) {
    stop();
    return 1;
  }
  if (!options.portFile.empty() && !WritePortFile(options.portFile, port)) {
    std::fprintf(stderr, "sap_standin: cannot write the port file %s\n", options.portFile.c_str());
    stop();
    return 1;
  }
  Print("listening on 127.0.0.1:" + std::to_string(port) + "\n");

  int signalNumber = 0;
  sigwait(&stopSignals, &signalNumber);
  // A second signal ends the process at once, should stopping hang.
  pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
  const bool failed = listenerEnded && !stopping;
  stop();
  if (failed) return 1;
  Print("stopped\n");
  return 0;
}
