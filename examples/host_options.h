// Command line of the example host: which library to load and what to send.
#pragma once

#include <string>
#include <vector>

namespace host {

struct Options {
  std::string library;
  std::vector<std::string> materials;  // each one line for AddMaterial, sent on its own
  bool bom = false;                    // a bill of material was given
  std::string bomHead;                 // "MATNR;IDCLA"
  std::vector<std::string> bomComponents;
  bool preview = false;
};

enum class ParseOutcome { Run, Help, Error };

ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& problem);

// The --help text, naming the default library.
std::string Usage(const std::string& defaultLibrary);

}  // namespace host
