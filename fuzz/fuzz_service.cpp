// The service object that the export shims compiled into the input fuzz
// target reach through TheService(): made once, in a directory of its own
// whose wbs.txt holds an account, so that requests can be built.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "service/ws_zentravo.h"

CWS_Zentravo& TheService() {
  static CWS_Zentravo* service = [] {
    char dir[] = "/tmp/vantrel-fuzz-XXXXXX";
    char previous[4096];
    if (mkdtemp(dir) == nullptr || getcwd(previous, sizeof previous) == nullptr || chdir(dir) != 0) {
      std::perror("fuzz service directory");
      std::abort();
    }
    std::ofstream("wbs.txt") << "WS_USER=fuzz\nWS_PWD=fuzz-pw\n";
    auto* made = new CWS_Zentravo;
    std::remove("wbs.txt");
    if (chdir(previous) != 0 || rmdir(dir) != 0) std::perror("fuzz service directory");
    return made;
  }();
  return *service;
}
