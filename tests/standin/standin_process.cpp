// Child processes through posix_spawn with stdout and stderr on pipes; each
// pipe is drained by its own thread so a chatty child never blocks.
#include "tests/standin/standin_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace standin_test {

namespace {

struct Spawned {
  pid_t pid;
  int out;
  int err;
};

Spawned Spawn(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  if (pipe(err) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<std::string> argvText{STANDIN_EXE};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = posix_spawn(&pid, STANDIN_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    throw std::runtime_error(std::string("cannot start ") + STANDIN_EXE);
  }
  return {pid, out[0], err[0]};
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

PipeReader::PipeReader(int fd) : fd_(fd) {
  thread_ = std::thread([this] {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      if (n <= 0) {
        eof_ = true;
        changed_.notify_all();
        return;
      }
      text_.append(chunk, static_cast<std::size_t>(n));
      changed_.notify_all();
    }
  });
}

PipeReader::~PipeReader() {
  thread_.join();
  close(fd_);
}

std::string PipeReader::FirstLine() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return eof_ || text_.find('\n') != std::string::npos; });
  return text_.substr(0, text_.find('\n'));
}

std::string PipeReader::All() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return eof_; });
  return text_;
}

StandinProcess::StandinProcess(const std::vector<std::string>& args) {
  const Spawned s = Spawn(args);
  pid_ = s.pid;
  out_ = std::make_unique<PipeReader>(s.out);
  err_ = std::make_unique<PipeReader>(s.err);
  firstLine_ = out_->FirstLine();
  const std::string prefix = "listening on 127.0.0.1:";
  if (firstLine_.rfind(prefix, 0) != 0) {
    const Finished f = Stop(SIGKILL);
    throw std::runtime_error("sap_standin did not start: " + f.out + f.err);
  }
  port_ = std::stoi(firstLine_.substr(prefix.size()));
}

StandinProcess::~StandinProcess() {
  if (pid_ > 0) Stop(SIGKILL);
}

Finished StandinProcess::Stop(int signal) {
  Finished f;
  if (pid_ <= 0) return f;
  kill(pid_, signal);
  f.waitStatus = WaitFor(pid_);
  pid_ = -1;
  f.out = out_->All();
  f.err = err_->All();
  return f;
}

Finished RunStandinToEnd(const std::vector<std::string>& args) {
  const Spawned s = Spawn(args);
  Finished f;
  {
    PipeReader out(s.out), err(s.err);
    f.waitStatus = WaitFor(s.pid);
    f.out = out.All();
    f.err = err.All();
  }
  return f;
}

}  // namespace standin_test
