// Command line of the SAP stand-in: port, account and the material numbers
// it is told to refuse.
#pragma once

#include <set>
#include <string>

namespace standin {

struct Options {
  int port = 0;          // 0: an ephemeral port
  std::string portFile;  // when set, the chosen port is written there
  std::string user;
  std::string password;
  std::set<std::string> rejected;  // MATNR values answered with TYPE "E"
};

enum class ParseOutcome { Run, Help, Error };

// Fills `options` from argv; on Error, `problem` says what was wrong.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& problem);

// The --help text.
const char* Usage();

}  // namespace standin
