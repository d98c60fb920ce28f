/*
 * Separates server and client threads by changing the calling thread's CPU affinity. The
 * constructor moves it to the second allowed CPU, which threads started next inherit, and
 * PinClient later moves it to the first. If pinning is off or fails, both numbers stay -1 and
 * PinClient does nothing.
 */
#include "bench/cpu_placement.h"

#include <sched.h>

namespace bench {

namespace {

bool PinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;  // 0: the calling thread
}

}  // namespace

CpuPlacement::CpuPlacement(bool pin) {
  if (!pin) return;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  int found[2] = {-1, -1};
  int count = 0;
  // Takes the two lowest allowed CPUs: with 2, 3 and 7 allowed, the client gets 2 and the servers
  // 3.
  for (int cpu = 0; cpu < CPU_SETSIZE && count < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) found[count++] = cpu;
  if (count < 2 || !PinTo(found[1])) return;
  clientCpu_ = found[0];
  serverCpu_ = found[1];
}

void CpuPlacement::PinClient() const {
  if (clientCpu_ >= 0) PinTo(clientCpu_);
}

std::string CpuPlacement::Describe() const {
  if (clientCpu_ < 0) return "threads not pinned (--unpinned, or fewer than two CPUs allowed)";
  return "client on CPU " + std::to_string(clientCpu_) + ", servers on CPU " + std::to_string(serverCpu_);
}

}  // namespace bench
