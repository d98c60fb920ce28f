// A throw-away self-signed certificate for 127.0.0.1, made with OpenSSL when
// the benchmark starts, so that the TLS figure runs against a server that
// the client verifies through a CA file and nothing else.
#pragma once

#include <string>

namespace bench {

struct CertificateFiles {
  std::string cert;  // PEM, also the CA file the client trusts
  std::string key;   // PEM
};

// Writes cert.pem and key.pem into `dir`; throws BenchFailure on failure.
CertificateFiles MakeTestCertificate(const std::string& dir);

}  // namespace bench
