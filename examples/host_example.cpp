// vantrel_host_example: a host program as a real one uses the library. It
// loads it with dlopen, fills the material or the bill of material from
// ";"-separated lines, sends, and prints every result line it gets back.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "examples/host_library.h"
#include "examples/host_options.h"

namespace {

// Buffers as the library's contract asks for: VANTREL_BUFFER_SIZE bytes each.
struct Buffers {
  std::vector<char> packetOrError = std::vector<char>(VANTREL_BUFFER_SIZE, '\0');
  std::vector<char> resultLine = std::vector<char>(VANTREL_BUFFER_SIZE, '\0');
};

class Host {
 public:
  explicit Host(host::VantrelLibrary& library) : lib_(library) {}

  void SendMaterial(int number, const std::string& line);
  void SendBillOfMaterial(const host::Options& options);
  int failures() const { return failures_; }

 private:
  bool FillBillOfMaterial(const host::Options& options);
  void Send(const std::string& what, const char* name, decltype(&::SendMaterial) send);
  void Report(const std::string& what, const char* call, int result) {
    std::printf("%s: %s -> %d\n", what.c_str(), call, result);
  }
  void Fail(const std::string& what, const std::string& why) {
    std::printf("%s: FAILED: %s\n", what.c_str(), why.c_str());
    ++failures_;
  }

  host::VantrelLibrary& lib_;
  Buffers buffers_;
  int failures_ = 0;
};

void Host::SendMaterial(int number, const std::string& line) {
  const std::string what = "material " + std::to_string(number);
  Report(what, "ClearMaterialInput", lib_.ClearMaterialInput());
  const int added = lib_.AddMaterial(line.c_str());
  Report(what, "AddMaterial", added);
  if (added != 0) return Fail(what, "the material line was refused; nothing sent");
  Send(what, "SendMaterial", lib_.SendMaterial);
}

bool Host::FillBillOfMaterial(const host::Options& options) {
  Report("bom", "ClearBOMInput", lib_.ClearBOMInput());
  Report("bom", "SetBOMMaterial", lib_.SetBOMMaterial(options.bomHead.c_str()));
  bool accepted = true;
  for (std::size_t i = 0; i < options.bomComponents.size(); ++i) {
    const int added = lib_.AddBOMComponent(options.bomComponents[i].c_str());
    Report("bom", ("AddBOMComponent " + std::to_string(i + 1)).c_str(), added);
    if (added != 0) accepted = false;
  }
  return accepted;
}

void Host::SendBillOfMaterial(const host::Options& options) {
  if (!FillBillOfMaterial(options)) return Fail("bom", "a component line was refused; nothing sent");
  if (options.preview) {
    Report("bom", "BOM_GetResponsePackage", lib_.BOM_GetResponsePackage(buffers_.packetOrError.data()));
    const std::string text = buffers_.packetOrError.data();
    std::printf("bom: preview: %s\n", text.c_str());
    if (text.rfind("Error [", 0) == 0) return Fail("bom", "the preview failed; nothing sent");
    // A preview leaves its I_BOM queued; filling again sends it once.
    FillBillOfMaterial(options);
  }
  Send("bom", "SendBOM", lib_.SendBOM);
}

void Host::Send(const std::string& what, const char* name, decltype(&::SendMaterial) send) {
  buffers_.packetOrError[0] = buffers_.resultLine[0] = '\0';
  const int result = send(buffers_.packetOrError.data(), buffers_.resultLine.data());
  Report(what, name, result);
  const std::string line = buffers_.resultLine.data();
  std::printf("%s: result: %s\n", what.c_str(), line.c_str());
  std::printf("%s: packet: %s\n", what.c_str(), buffers_.packetOrError.data());

  const bool completed = line.rfind("1;", 0) == 0;
  const bool typeE = line.rfind("1;E;", 0) == 0;
  if (!completed) return Fail(what, "the exchange failed");
  if (result != (typeE ? -1 : 0)) Fail(what, "the result does not match the result line");
}

}  // namespace

int main(int argc, char** argv) {
  // Texts cross the library in the code page of this locale, as in any host.
  std::setlocale(LC_ALL, "");
  // Line by line, so that what was printed survives a crash inside a call.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  host::Options options;
  options.library = VANTREL_DEFAULT_LIBRARY;
  std::string problem;
  switch (host::ParseOptions(argc, argv, options, problem)) {
    case host::ParseOutcome::Help:
      std::fputs(host::Usage(VANTREL_DEFAULT_LIBRARY).c_str(), stdout);
      return 0;
    case host::ParseOutcome::Error:
      std::fprintf(stderr, "vantrel_host_example: %s\n\n%s", problem.c_str(),
                   host::Usage(VANTREL_DEFAULT_LIBRARY).c_str());
      return 2;
    case host::ParseOutcome::Run:
      break;
  }

  host::VantrelLibrary library;
  if (!library.Load(options.library, problem)) {
    std::fprintf(stderr, "vantrel_host_example: %s\n", problem.c_str());
    return 2;
  }
  Host h(library);
  for (std::size_t i = 0; i < options.materials.size(); ++i)
    h.SendMaterial(static_cast<int>(i + 1), options.materials[i]);
  if (options.bom) h.SendBillOfMaterial(options);
  std::fflush(stdout);
  return h.failures() == 0 ? 0 : 1;
}
