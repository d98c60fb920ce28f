// Runs the built sap_standin as a child process, the way the main-job script
// does: reads the port from its first line and collects everything it prints.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin_test {

// Output of a child process, filled by a reader thread until end of file.
class PipeReader {
 public:
  explicit PipeReader(int fd);
  ~PipeReader();
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // Blocks until a whole first line or end of file; the line without "\n".
  std::string FirstLine();
  // Blocks until end of file.
  std::string All();

 private:
  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  bool eof_ = false;
  std::thread thread_;
};

struct Finished {
  int waitStatus = 0;
  std::string out;
  std::string err;
};

class StandinProcess {
 public:
  // Starts sap_standin with `args` and waits for its first line; throws
  // std::runtime_error when it ends without announcing a port.
  explicit StandinProcess(const std::vector<std::string>& args);
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  int port() const { return port_; }
  const std::string& firstLine() const { return firstLine_; }

  // Sends `signal`, waits for the process to end and returns what it printed
  // (the first line included).
  Finished Stop(int signal);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string firstLine_;
  std::unique_ptr<PipeReader> out_;
  std::unique_ptr<PipeReader> err_;
};

// Runs sap_standin with `args` to its end (for command lines it refuses).
Finished RunStandinToEnd(const std::vector<std::string>& args);

}  // namespace standin_test
