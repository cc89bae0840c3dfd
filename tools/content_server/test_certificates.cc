/*
 * Makes three P-256 keys and three certificates with OpenSSL, then writes them out as PEM files.
 * The authority comes first, because its certificate and key sign the server's certificate; the
 * wrong one signs itself and so has no chain to the authority. Each step returns false or null
 * with a reason in error, and the first failure ends the run.
 */
#include "tools/content_server/test_certificates.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

constexpr long kValiditySeconds = 30L * 24 * 3600;

// Takes the oldest entry of OpenSSL's error queue; when the queue is empty the message simply ends
// after "failed: ".
std::string OpenSslError(const std::string& what) {
  unsigned long code = ERR_get_error();
  char text[256] = "";
  if (code != 0)
    ERR_error_string_n(code, text, sizeof(text));
  return what + " failed: " + text;
}

// Builds an extension from OpenSSL's configuration syntax, as in "critical,CA:TRUE". X509_add_ext
// stores a copy, so the extension made here is freed whether or not adding it worked.
bool AddExtension(X509* certificate, X509V3_CTX& context, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension)
    return false;
  bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

bool SetSerialAndValidity(X509* certificate) {
  std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
  // A random serial below 2^63 keeps certificates of different runs apart and fits in eight bytes
  // as a positive number. Validity begins an hour in the past, so a clock slightly behind still
  // accepts the certificate, and ends 30 days from now.
  return serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
         BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) &&
         X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) &&
         X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds);
}

// Signed by issuer, or by its own key when issuer is null.
Certificate MakeCertificate(EVP_PKEY* key,
                            const char* common_name,
                            bool authority,
                            X509* issuer,
                            EVP_PKEY* issuer_key,
                            std::string& error) {
  Certificate certificate(X509_new());
  X509* raw = certificate.get();
  X509_NAME* name = raw ? X509_get_subject_name(raw) : nullptr;
  // Version value 2 means X.509 v3, which extensions require. The order matters: the null test
  // guards the calls after it, and the issuer name is set last, because a self-signed certificate
  // copies its own subject, which must be complete by then.
  if (!raw || X509_set_version(raw, 2) != 1 || !SetSerialAndValidity(raw) ||
      X509_set_pubkey(raw, key) != 1 ||
      X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>("Loopback tests"), -1, -1,
                                 0) != 1 ||
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                                 0) != 1 ||
      X509_set_issuer_name(raw, issuer ? X509_get_subject_name(issuer) : name) != 1) {
    error = OpenSslError("certificate fields");
    return nullptr;
  }
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context tells the extension code which certificates to read. "hash" is computed from the
  // subject's public key, so the key must already be set; "keyid:always" copies the issuer's key
  // identifier and fails if there is none, which is why the authority carries one and a
  // self-signed leaf skips this extension.
  X509V3_set_ctx(&context, issuer ? issuer : raw, raw, nullptr, nullptr, 0);
  bool extensions =
      authority
          ? AddExtension(raw, context, NID_basic_constraints, "critical,CA:TRUE") &&
                AddExtension(raw, context, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                AddExtension(raw, context, NID_subject_key_identifier, "hash")
          : AddExtension(raw, context, NID_basic_constraints, "critical,CA:FALSE") &&
                AddExtension(raw, context, NID_key_usage, "critical,digitalSignature") &&
                AddExtension(raw, context, NID_ext_key_usage, "serverAuth") &&
                AddExtension(raw, context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
                (!issuer ||
                 AddExtension(raw, context, NID_authority_key_identifier, "keyid:always"));
  if (!extensions) {
    error = OpenSslError("certificate extensions");
    return nullptr;
  }
  // Signing comes last because the signature covers all the fields and extensions above; a later
  // change would invalidate it.
  if (X509_sign(raw, issuer_key ? issuer_key : key, EVP_sha256()) <= 0) {
    error = OpenSslError("signing");
    return nullptr;
  }
  return certificate;
}

// Writes the certificate when there is one and the key otherwise, so a caller passes exactly one
// of them. The key is stored without a passphrase.
bool WritePem(const std::string& path, X509* certificate, EVP_PKEY* key, std::string& error) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  bool written = certificate
                     ? PEM_write_X509(file, certificate) == 1
                     : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose is tested first so that the file is closed even after a failed write; it also reports
  // buffered data that could not be flushed.
  if (fclose(file) != 0 || !written) {
    error = "cannot write " + path;
    return false;
  }
  if (key)
    chmod(path.c_str(), 0600);
  return true;
}

}  // namespace

bool MakeTestCertificates(const std::string& folder,
                          TestCertificates& certificates,
                          std::string& error) {
  Key ca_key(EVP_EC_gen("P-256"));
  Key server_key(EVP_EC_gen("P-256"));
  Key wrong_key(EVP_EC_gen("P-256"));
  if (!ca_key || !server_key || !wrong_key) {
    error = OpenSslError("key generation");
    return false;
  }
  Certificate ca =
      MakeCertificate(ca_key.get(), "Loopback test authority", true, nullptr, nullptr, error);
  if (!ca)
    return false;
  Certificate server =
      MakeCertificate(server_key.get(), "127.0.0.1", false, ca.get(), ca_key.get(), error);
  if (!server)
    return false;
  Certificate wrong = MakeCertificate(wrong_key.get(), "127.0.0.1", false, nullptr, nullptr, error);
  if (!wrong)
    return false;

  // The paths are gathered in a local and handed over only once all five files are written. On
  // failure the caller's struct stays unchanged, but files already written remain in the folder.
  TestCertificates files;
  files.ca_file = folder + "/ca.pem";
  files.server_cert_file = folder + "/server.pem";
  files.server_key_file = folder + "/server.key";
  files.wrong_cert_file = folder + "/wrong.pem";
  files.wrong_key_file = folder + "/wrong.key";
  if (!WritePem(files.ca_file, ca.get(), nullptr, error) ||
      !WritePem(files.server_cert_file, server.get(), nullptr, error) ||
      !WritePem(files.server_key_file, nullptr, server_key.get(), error) ||
      !WritePem(files.wrong_cert_file, wrong.get(), nullptr, error) ||
      !WritePem(files.wrong_key_file, nullptr, wrong_key.get(), error))
    return false;
  certificates = files;
  return true;
}
