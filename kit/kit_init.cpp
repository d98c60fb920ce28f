// Process-wide set-up of libcurl and libxml2, done once. Neither is ever torn
// down: the host may load and unload other users of both libraries, and
// cleaning up from a library destructor would pull the ground from under them.
#include "kit_init.h"

#include <curl/curl.h>
#include <libxml/parser.h>

#include <mutex>

namespace soapkit {

bool InitLibrariesOnce() {
  static std::once_flag once;
  static bool curlOk = false;
  std::call_once(once, [] {
    curlOk = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    xmlInitParser();
  });
  return curlOk;
}

}  // namespace soapkit
