// Where the benchmark's threads run: the servers' threads on one CPU and the
// client (the main thread) on another, the same for every figure. A
// keep-alive connection is served by one server thread for all its
// requests, and the library and the plain client each have their own; left
// to the scheduler, the two could land differently against the client and
// a ratio would measure that luck. Nothing is pinned with fewer than two CPUs.
#pragma once

#include <string>

namespace bench {

class CpuPlacement {
 public:
  // Pins the calling thread to the servers' CPU, so that the server threads
  // it starts from now on inherit it; with `pin` false leaves all to the
  // scheduler (--unpinned, for comparison).
  explicit CpuPlacement(bool pin);
  // Moves the calling thread to the client's CPU.
  void PinClient() const;
  // "client on CPU 0, servers on CPU 1", or why nothing is pinned.
  std::string Describe() const;

 private:
  int serverCpu_ = -1;
  int clientCpu_ = -1;
};

}  // namespace bench
