// The memory figure. The child resets the kernel's peak-RSS mark
// (/proc/self/clear_refs, 5) right before the preview, so that VmHWM after
// it is the preview's own peak; the request's size is what the server
// receives when the child then sends the same bill of material.
#include "bench/memory_figure.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/sap_packets.h"

namespace bench {

namespace {

// The preview and the later send both run over this count, so the peak and the request size
// describe the same bill of material. The figure's title in RunMemoryFigure spells the number out
// as text and has to change with it.
constexpr std::size_t kComponents = 100000;

// A "VmRSS:"-style field of /proc/self/status, in kB; -1 when missing.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // `field` must include the colon: what follows its length goes to std::stol, which skips blanks
  // and stops at the unit, so "VmRSS:   5120 kB" gives 5120. A colon left in front of the number
  // would make stol throw.
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n));
  return -1;
}

bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // The stream buffers the "5", so the flush is what hands it to the kernel. A file that did not
  // open or a refused write then shows in the state returned below.
  clear.flush();
  return static_cast<bool>(clear);
}

std::string SelfPath() {
  std::vector<char> path(4096);
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) throw BenchFailure("cannot find this program's own path for the memory probe");
  // readlink writes no terminating zero, so the length has to come from its return value.
  return std::string(path.data(), static_cast<std::size_t>(n));
}

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

}  // namespace

// The order of steps is the measurement. The components are added before the baseline is read, so
// queued input counts as baseline and the peak shows what the preview takes on top of it. The send
// comes after the last reading, so its own memory stays out of the figure.
int RunMemoryProbe() {
  try {
    testing_support::LoadedLibrary lib(LibraryPath());
    // Both buffers are zero-filled here, which touches their pages before the baseline is read.
    std::vector<char> packet(67072), result(67072);
    // A small preview first, so that the baseline is a warmed process: the
    // code pages and one-time state it touches are not the preview's memory.
    lib.SetBOMMaterial("M-WARM-UP;K1");
    lib.AddBOMComponent(BomLine(0).c_str());
    lib.BOM_GetResponsePackage(packet.data());
    lib.ClearBOMInput();
    lib.SetBOMMaterial("M-ASSEMBLY-0001;K1");
    for (std::size_t i = 0; i < kComponents; ++i)
      if (lib.AddBOMComponent(BomLine(i).c_str()) != 0) throw BenchFailure("AddBOMComponent refused a line");

    const long baseline = StatusKb("VmRSS:");
    const bool reset = ResetPeak();
    // Read after the reset, so it shows where the peak mark starts from. The parent parses it but
    // does not use it in the ratio.
    const long hwmBefore = StatusKb("VmHWM:");
    lib.BOM_GetResponsePackage(packet.data());
    const long peak = StatusKb("VmHWM:");
    const long after = StatusKb("VmRSS:");
    if (std::strncmp(packet.data(), "<?xml", 5) != 0)
      throw BenchFailure(std::string("the preview gave no request: ") + std::string(packet.data(), 200));

    // A preview leaves its I_BOM queued. Clearing and filling again makes the send carry the bill
    // of material once, which is what the parent measures as the request's size.
    lib.ClearBOMInput();
    lib.SetBOMMaterial("M-ASSEMBLY-0001;K1");
    for (std::size_t i = 0; i < kComponents; ++i) lib.AddBOMComponent(BomLine(i).c_str());
    const int rc = lib.SendBOM(packet.data(), result.data());
    if (rc != 0 || std::strcmp(result.data(), kSuccessLine) != 0)
      throw BenchFailure("SendBOM gave " + std::to_string(rc) + " and \"" + result.data() + "\"");
    // RunMemoryFigure reads one line of the child's output and scans it with this same format, so
    // names, order and count of the fields must match there, and nothing may be printed to stdout
    // before it.
    std::printf("baseline_kb=%ld hwm_before_kb=%ld peak_kb=%ld after_kb=%ld reset=%d\n", baseline, hwmBefore, peak,
                after, reset ? 1 : 0);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "memory probe: %s\n", e.what());
    return 1;
  }
}

void RunMemoryFigure(Environment& env, Report& report) {
  // The quotes keep a path with blanks in it one word for the shell that popen starts.
  const std::string command = "'" + SelfPath() + "' " + kMemoryProbeFlag;
  std::FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) throw BenchFailure("cannot start the memory probe");
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, child) != nullptr;
  // pclose waits for the child to end, so its send is over before LastRequest is read below. A
  // probe that returned 1 gives a nonzero status here.
  const int status = pclose(child);
  long baseline = 0, hwmBefore = 0, peak = 0, after = 0;
  int reset = 0;
  if (status != 0 || !got ||
      std::sscanf(line, "baseline_kb=%ld hwm_before_kb=%ld peak_kb=%ld after_kb=%ld reset=%d", &baseline,
                  &hwmBefore, &peak, &after, &reset) != 5)
    throw BenchFailure("the memory probe failed");

  const SeenRequest request = env.http.LastRequest();
  // Guards against measuring some earlier material request: a bill of material carries an I_BOM
  // element.
  if (request.body.find("<I_BOM>") == std::string::npos)
    throw BenchFailure("the server did not receive the probe's bill of material");
  const double size = static_cast<double>(request.body.size());
  // The probe reports kB and the request is counted in bytes. With a baseline of 50000 kB, a peak
  // of 90000 kB and a request of 20,480,000 bytes, `above` is 40,960,000 and the ratio 2.00,
  // within the limit of 4.
  const double above = static_cast<double>(peak - baseline) * 1024.0;
  const double ratio = above / size;
  report.Add({"3b", "100,000-component preview: peak memory above baseline / request", Fixed(ratio, 2), "<= 4.00",
              AtMost(ratio, 4.0),
              "request " + Fixed(Mb(size), 1) + " MB; RSS " + Fixed(Mb(baseline * 1024.0), 1) +
                  " MB before the preview, peak " + Fixed(Mb(peak * 1024.0), 1) + " MB (+" + Fixed(Mb(above), 1) +
                  " MB), " + Fixed(Mb(after * 1024.0), 1) + " MB after" +
                  (reset ? "" : " (peak mark could not be reset: the peak may be understated)")});
}

}  // namespace bench
