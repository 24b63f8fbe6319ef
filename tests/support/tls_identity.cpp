/*
 * Builds test CAs and server certificates on P-256 keys with OpenSSL, writes them as PEM files
 * into a fresh temporary directory, and hands out their paths. Each identity is made on first use
 * through a function-local static and reused after that. The trusted and misnamed identities come
 * from one call, so they share a CA, a directory and a server key. Directories are recorded as
 * they are made and removed at exit by a handler registered once.
 */
#include "tests/support/tls_identity.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kovarra::testing {
namespace {

// Deleters, so OpenSSL objects are freed on every early return.
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Directories made by this process; removed when it ends. Never destroyed itself, so that the
// exit handler can still read it.
std::vector<std::string>& MadeDirectories() {
  static auto* dirs = new std::vector<std::string>;
  return *dirs;
}

void RemoveMadeDirectories() {
  std::error_code ec;
  // The error_code overload reports failures instead of throwing, so a directory already gone
  // cannot break the exit handler with an exception.
  for (const auto& d : MadeDirectories()) std::filesystem::remove_all(d, ec);
}

std::string MakeTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kovarra-tls-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  static std::once_flag registered;
  // Registered once, however many directories are made. An empty string means mkdtemp failed.
  std::call_once(registered, [] { std::atexit(RemoveMadeDirectories); });
  MadeDirectories().emplace_back(buf.data());
  return buf.data();
}

KeyPtr NewKey() {
  return KeyPtr(EVP_EC_gen("P-256"));
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // There is no config database. Issuer and subject are set so that "hash" and "keyid:always" can
  // be computed from their keys.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  // X509_add_ext copies the extension, so this one is freed either way.
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate for `subjectKey` named `commonName`; self-signed when issuer is null.
CertPtr NewCert(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                bool isCa, const char* altNames = "IP:127.0.0.1,DNS:localhost") {
  CertPtr cert(X509_new());
  if (!cert) return nullptr;
  // Versions count from 0, so 2 means X.509 v3, which the extensions need.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the 16-byte serial positive as a DER integer.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Valid from a day back until 30 days ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
  X509_set_pubkey(cert.get(), subjectKey);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Kovarra test"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  // With no issuer the signer is the certificate itself, so the issuer and subject names match.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  bool ok = true;
  if (isCa) {
    ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    ok = ok && AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    ok = ok && AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    ok = ok && AddExtension(cert.get(), signer, NID_key_usage,
                            "critical,digitalSignature,keyEncipherment");
    ok = ok && AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    ok = ok && AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    // Needs the issuer's subject key identifier, which the CA branch adds with "hash".
    ok = ok && AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  if (!ok) return nullptr;
  // The issuer's key signs when given; otherwise the subject key signs its own certificate.
  if (X509_sign(cert.get(), issuerKey ? issuerKey : subjectKey, EVP_sha256()) <= 0) return nullptr;
  return cert;
}

bool WriteCert(const std::string& path, X509* cert) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  bool ok = PEM_write_X509(f, cert) == 1;
  // fclose is checked too, since buffered PEM text may only be written then.
  return std::fclose(f) == 0 && ok;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  // Written without a cipher or passphrase.
  bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  return std::fclose(f) == 0 && ok;
}

// On any failure the paths stay empty, so a test using them fails plainly. The second server
// certificate, signed by the same CA, names only a host that no test reaches.
struct Identities {
  TlsIdentity own;
  TlsIdentity misnamed;
};

Identities MakeIdentity(const char* caName) {
  Identities ids;
  std::string dir = MakeTempDirectory();
  if (dir.empty()) return ids;
  KeyPtr caKey = NewKey();
  KeyPtr serverKey = NewKey();
  if (!caKey || !serverKey) return ids;
  CertPtr ca = NewCert(caKey.get(), caName, nullptr, nullptr, true);
  if (!ca) return ids;
  CertPtr server = NewCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), false);
  // Uses the same key as the server certificate, so both identities point at one key file.
  CertPtr misnamed = NewCert(serverKey.get(), "kovarra-misnamed.invalid", ca.get(), caKey.get(),
                             false, "DNS:kovarra-misnamed.invalid");
  if (!server || !misnamed) return ids;
  std::string caPath = dir + "/ca.pem";
  std::string certPath = dir + "/server.pem";
  std::string misnamedPath = dir + "/misnamed.pem";
  std::string keyPath = dir + "/server-key.pem";
  if (!WriteCert(caPath, ca.get()) || !WriteCert(certPath, server.get()) ||
      !WriteCert(misnamedPath, misnamed.get()) || !WriteKey(keyPath, serverKey.get()))
    return ids;
  ids.own = {caPath, certPath, keyPath, dir};
  ids.misnamed = {caPath, misnamedPath, keyPath, dir};
  return ids;
}

const Identities& TestIdentities() {
  // C++ runs this initialisation once, even when threads reach it together.
  static const Identities ids = MakeIdentity("Kovarra Test CA");
  return ids;
}

}  // namespace

const TlsIdentity& TestTlsIdentity() {
  return TestIdentities().own;
}

const TlsIdentity& MisnamedTlsIdentity() {
  return TestIdentities().misnamed;
}

const TlsIdentity& UntrustedTlsIdentity() {
  // A separate call, so this CA, directory and key are new and unrelated to the test CA. Its
  // misnamed certificate is dropped.
  static const TlsIdentity id = MakeIdentity("Kovarra Untrusted CA").own;
  return id;
}

}  // namespace kovarra::testing
