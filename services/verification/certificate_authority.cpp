/*
 * Makes a self-signed authority in memory and server certificates signed with its key, and writes
 * them out as PEM text. Both kinds start from the same blank certificate with a fresh key, random
 * serial, validity and subject; issuer and extensions follow, and the signature comes last because
 * it covers all the rest. OpenSSL failures that are tested become std::runtime_error.
 */
#include "services/verification/certificate_authority.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace klotski {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate authority: ") + what);
}

EvpPkeyPtr newKey() {
  EvpPkeyPtr key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation failed");
  return key;
}

void setName(X509_NAME* name, std::string_view commonName) {
  // OpenSSL gets length -1 and looks for the terminating zero, which a string_view need not have;
  // hence the copy.
  const std::string cn(commonName);
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                                   -1, 0) == 1,
        "bad common name");
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context gives OpenSSL both certificates: "hash" is computed from the subject's public key,
  // and "keyid:always" copies the issuer's key identifier. Both must already be set when the
  // extension is made.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  check(ext != nullptr, "bad extension");
  const int ok = X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so this one is freed whether or not that worked.
  X509_EXTENSION_free(ext);
  check(ok == 1, "cannot add extension");
}

X509Ptr newCertificate(EVP_PKEY* subjectKey, std::string_view commonName) {
  X509Ptr cert(X509_new());
  check(cert != nullptr, "out of memory");
  // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  check(RAND_bytes(serial, sizeof serial) == 1, "no random serial");
  // The top bit is the sign in DER, so a first byte of 0xFF becomes 0x7F.
  serial[0] &= 0x7F;  // a positive serial number
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  check(bn != nullptr && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())) != nullptr, "bad serial");
  BN_free(bn);
  // Starting an hour back lets a client whose clock is a little behind accept the certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  check(X509_set_pubkey(cert.get(), subjectKey) == 1, "cannot set key");
  setName(X509_get_subject_name(cert.get()), commonName);
  return cert;
}

// Takes over the BIO. The text is copied first because data points into the BIO's own memory.
std::string bioText(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<std::size_t>(n));
  BIO_free(bio);
  return text;
}

std::string pemOf(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  check(bio != nullptr, "out of memory");
  // Frees the BIO before the check below throws, and the null pointer is what makes it throw.
  if (PEM_write_bio_X509(bio, cert) != 1) BIO_free(bio), bio = nullptr;
  check(bio != nullptr, "cannot write certificate");
  return bioText(bio);
}

}  // namespace

CertificateAuthority::CertificateAuthority(std::string_view commonName) : key_(newKey()) {
  certificate_ = newCertificate(key_.get(), commonName);
  X509* c = certificate_.get();
  check(X509_set_issuer_name(c, X509_get_subject_name(c)) == 1, "cannot set issuer");
  addExtension(c, c, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
  // Issued certificates refer to this identifier, so without it "keyid:always" would fail in
  // issueServerCertificate.
  addExtension(c, c, NID_subject_key_identifier, "hash");
  check(X509_sign(c, key_.get(), EVP_sha256()) > 0, "cannot sign");
}

IssuedCertificate CertificateAuthority::issueServerCertificate(std::string_view commonName,
                                                               const std::vector<std::string>& subjectAltNames) const {
  IssuedCertificate issued;
  issued.key = newKey();
  issued.certificate = newCertificate(issued.key.get(), commonName);
  X509* c = issued.certificate.get();
  check(X509_set_issuer_name(c, X509_get_subject_name(certificate_.get())) == 1, "cannot set issuer");
  addExtension(c, certificate_.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(c, certificate_.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
  addExtension(c, certificate_.get(), NID_ext_key_usage, "serverAuth");
  addExtension(c, certificate_.get(), NID_authority_key_identifier, "keyid:always");
  if (!subjectAltNames.empty()) {
    std::string names;
    for (const auto& n : subjectAltNames) names += (names.empty() ? "" : ",") + n;
    addExtension(c, certificate_.get(), NID_subject_alt_name, names);
  }
  check(X509_sign(c, key_.get(), EVP_sha256()) > 0, "cannot sign");
  return issued;
}

std::string CertificateAuthority::certificatePem() const { return pemOf(certificate_.get()); }

bool CertificateAuthority::writeCertificatePem(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << certificatePem();
  // A failed open or write leaves the stream in a failed state, so this one test covers them and
  // the flush.
  return static_cast<bool>(out.flush());
}

std::string IssuedCertificate::certificatePem() const { return pemOf(certificate.get()); }

std::string IssuedCertificate::keyPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  check(bio != nullptr, "out of memory");
  // No cipher and no passphrase are given, so the private key comes out unencrypted.
  if (PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) BIO_free(bio), bio = nullptr;
  check(bio != nullptr, "cannot write key");
  return bioText(bio);
}

}  // namespace klotski
