// Reads the stand-in's command line. Every option takes one value; the
// account is mandatory because the SAP side always asks for one.
#include "tools/standin_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

// Leaves port unchanged when it returns false.
bool ReadPort(const char* text, int& port) {
  // strtol would read an empty text as 0 and stop at its end, which the check below would accept
  // as port 0.
  if (*text == '\0') return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older error would make a good
  // number fail.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // The whole text must be consumed: "80x" stops at the "x" and is refused.
  if (errno != 0 || *end != '\0' || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace

const char* Usage() {
  return "usage: sap_standin --user U --password P [--port N] [--port-file F] [--reject MATNR]...\n"
         "\n"
         "A local stand-in for the two SAP services (material and document) on 127.0.0.1.\n"
         "  --port N        port to listen on; 0 (the default) picks a free one\n"
         "  --port-file F   also write the chosen port into the file F\n"
         "  --user U        HTTP Basic user that requests must carry\n"
         "  --password P    HTTP Basic password that requests must carry\n"
         "  --reject MATNR  answer TYPE \"E\" for this material number (may be repeated)\n"
         "\n"
         "The first line on stdout is \"listening on 127.0.0.1:PORT\"; then one block per\n"
         "request received. SIGINT or SIGTERM stops it.\n";
}

// Options are stored as they are read, so on Error some may already be set. A repeated option
// replaces its earlier value, except --reject, which adds to the set.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& problem) {
  bool haveUser = false, havePassword = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Help counts only where an option name is expected: "--user --help" takes "--help" as the
    // user. An error earlier on the line is returned first.
    if (name == "--help" || name == "-h") return ParseOutcome::Help;
    // Names are checked before the value is fetched, and the last branch below relies on it. A new
    // option needs an entry here and a branch of its own, or its value would land in the rejected
    // set.
    if (name != "--port" && name != "--port-file" && name != "--user" && name != "--password" && name != "--reject") {
      problem = "unknown option " + name;
      return ParseOutcome::Error;
    }
    if (i + 1 >= argc) {
      problem = "option " + name + " needs a value";
      return ParseOutcome::Error;
    }
    // Moves i past the value, which is taken as it stands even if it begins with dashes.
    const char* value = argv[++i];
    if (name == "--port") {
      if (!ReadPort(value, options.port)) {
        problem = std::string("--port needs a number from 0 to 65535, not \"") + value + "\"";
        return ParseOutcome::Error;
      }
    } else if (name == "--port-file") {
      options.portFile = value;
    } else if (name == "--user") {
      options.user = value;
      haveUser = true;
    } else if (name == "--password") {
      options.password = value;
      havePassword = true;
    } else {
      options.rejected.insert(value);
    }
  }
  // The flags tell a missing option from an empty value, so an empty password is accepted while an
  // empty user is not.
  if (!haveUser || !havePassword || options.user.empty()) {
    problem = "--user and --password are required (the user may not be empty)";
    return ParseOutcome::Error;
  }
  return ParseOutcome::Run;
}

}  // namespace standin
