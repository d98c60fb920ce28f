// Drives one kit object of libsoapkit.so through its C interface as the
// library's material road does (so with the same request bytes), for what the
// loaded library cannot be given from outside: the kit's CA file property
// for TLS, and the cost of the answer queries alone.
#pragma once

#include <string>

namespace bench {

class KitClient {
 public:
  // `caFile` empty: the kit's default CA store.
  KitClient(const std::string& url, const std::string& user, const std::string& password,
            const std::string& caFile);
  ~KitClient();
  KitClient(const KitClient&) = delete;
  KitClient& operator=(const KitClient&) = delete;

  // Configures, builds and sends one request carrying I_MATERIAL with
  // `materialXml`, then reads the four return fields; gives the result line
  // "1;TYPE;ID;NUMBER;MESSAGE". Throws BenchFailure on a refused step.
  std::string Send(const std::string& materialXml);

  // The four return-field queries on the last answer, once more (for timing).
  std::string Query();

 private:
  void Set(int property, const std::string& text, const char* what);
  void Do(int method, const std::string& a, const std::string& b, int count, const char* what);

  void* kit_ = nullptr;
  std::string url_, user_, password_;
};

}  // namespace bench
