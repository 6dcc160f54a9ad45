#pragma once
// A throwaway certificate authority for the local HTTPS services: made in memory at start-up,
// it issues server certificates for loopback names. Nothing is read from or kept on disk unless
// asked for (the PEM texts the client is told to trust).
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace klotski {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct EvpPkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;

struct IssuedCertificate {
  X509Ptr certificate;
  EvpPkeyPtr key;
  std::string certificatePem() const;
  std::string keyPem() const;
};

class CertificateAuthority {
 public:
  // A self-signed authority (P-256 key, valid from an hour ago for a day). Throws
  // std::runtime_error when OpenSSL cannot make it.
  explicit CertificateAuthority(std::string_view commonName);

  // A server certificate signed by this authority. subjectAltNames are in OpenSSL's form,
  // e.g. {"IP:127.0.0.1", "DNS:localhost"}.
  IssuedCertificate issueServerCertificate(std::string_view commonName,
                                           const std::vector<std::string>& subjectAltNames) const;

  std::string certificatePem() const;
  // Writes the authority's certificate (what a client trusts); false when the file cannot be written.
  bool writeCertificatePem(const std::string& path) const;

  X509* certificate() const { return certificate_.get(); }

 private:
  X509Ptr certificate_;
  EvpPkeyPtr key_;
};

}  // namespace klotski
