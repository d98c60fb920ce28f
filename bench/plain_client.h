// The floor of any client: plain libcurl POSTs of fixed request bytes with
// fixed headers over one reused easy handle, the answer taken into a string.
#pragma once

#include <curl/curl.h>

#include <string>

#include "bench/bench_server.h"

namespace bench {

class PlainClient {
 public:
  // `request` gives the body and the Content-Type, SOAPAction and
  // Authorization headers, exactly as the library sent them.
  PlainClient(const std::string& url, const SeenRequest& request);
  ~PlainClient();
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;

  // One POST; throws BenchFailure unless the answer is a 200.
  void Post();
  const std::string& answer() const { return answer_; }

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);

  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::string body_;
  std::string answer_;
};

}  // namespace bench
