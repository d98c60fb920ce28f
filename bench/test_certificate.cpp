// The test certificate: an EC P-256 key and a self-signed X.509 v3
// certificate with CN and subjectAltName 127.0.0.1, valid for one day.
#include "bench/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

#include "bench/figures.h"

namespace bench {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* x) const { X509_free(x); }
};
// unique_ptr calls its deleter for non-null pointers only, so a failed fopen never reaches fclose.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The certificate is passed as both issuer and subject because it signs itself. The subject must
// already hold its public key when the key identifier is asked for, as "hash" is computed from
// that key.
bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
  X509_EXTENSION_free(ext);
  return ok;
}

}  // namespace

CertificateFiles MakeTestCertificate(const std::string& dir) {
  std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, CertFree> cert(X509_new());
  if (!key || !cert) throw BenchFailure("test certificate: OpenSSL cannot make a key or certificate");

  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  // From here on `ok` short-circuits: after the first failure the remaining steps are skipped and
  // the one check below throws.
  bool ok = X509_set_version(cert.get(), 2) == 1;
  ok = ok && ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1;
  // Starting an hour in the past keeps the certificate valid for a clock that runs slightly
  // behind. The end is 86400 seconds from now.
  ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr;
  ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400) != nullptr;
  ok = ok && X509_set_pubkey(cert.get(), key.get()) == 1;
  X509_NAME* name = X509_get_subject_name(cert.get());
  ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0) == 1;
  // Copies the subject name as it stands, so the CN must be in it by now. Equal subject and issuer
  // make the certificate self-issued.
  ok = ok && X509_set_issuer_name(cert.get(), name) == 1;
  ok = ok && AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  ok = ok && AddExtension(cert.get(), NID_subject_key_identifier, "hash");
  // The client connects to an address and not a host name, so the entry has to be of type IP to
  // match.
  ok = ok && AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
  // Signing comes last because the signature covers all the fields set above. On success X509_sign
  // returns the signature's length, hence the test for more than 0.
  ok = ok && X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
  if (!ok) throw BenchFailure("test certificate: OpenSSL refused to build or sign it");

  CertificateFiles files{dir + "/cert.pem", dir + "/key.pem"};
  std::unique_ptr<std::FILE, FileClose> certOut(std::fopen(files.cert.c_str(), "wb"));
  std::unique_ptr<std::FILE, FileClose> keyOut(std::fopen(files.key.c_str(), "wb"));
  if (!certOut || !keyOut || PEM_write_X509(certOut.get(), cert.get()) != 1 ||
      PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    throw BenchFailure("test certificate: cannot write " + files.cert + " or " + files.key);
  // Leaving the function closes both files, which writes out what stdio still buffers before the
  // caller gets the paths.
  return files;
}

}  // namespace bench
