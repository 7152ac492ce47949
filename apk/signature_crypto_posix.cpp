// OpenSSL's libcrypto: EVP digests and EVP_DigestVerify over a key read from its
// SubjectPublicKeyInfo. Each object is owned by one unique_ptr that frees it.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

#include "apk/signature_crypto.h"

namespace droplet::crypto {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// The null return is for a value outside the enumerators, which the switch does not reject.
const EVP_MD* Md(Hash hash) {
  switch (hash) {
    case Hash::Sha1: return EVP_sha1();
    case Hash::Sha256: return EVP_sha256();
    case Hash::Sha384: return EVP_sha384();
    case Hash::Sha512: return EVP_sha512();
  }
  return nullptr;
}

int KeyType(KeyKind kind) {
  switch (kind) {
    case KeyKind::RsaPkcs1:
    // Both RSA paddings expect a plain RSA key; one whose SubjectPublicKeyInfo names RSASSA-PSS
    // has a different id and is refused.
    case KeyKind::RsaPss: return EVP_PKEY_RSA;
    case KeyKind::Ecdsa: return EVP_PKEY_EC;
    case KeyKind::Dsa: return EVP_PKEY_DSA;
  }
  return EVP_PKEY_NONE;
}

}  // namespace

std::string Digest(Hash hash, const std::vector<std::string_view>& pieces) {
  const Context context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), Md(hash), nullptr) != 1) return {};
  // Only the order of the bytes counts, not where pieces split: {"ab", "c"} gives the digest of
  // "abc", and no pieces give that of the empty message.
  for (const std::string_view piece : pieces) {
    if (EVP_DigestUpdate(context.get(), piece.data(), piece.size()) != 1) return {};
  }
  // Room for the largest digest, cut below to the size written, such as 32 bytes for SHA-256.
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1) return {};
  digest.resize(size);
  return digest;
}

namespace {

Verdict Verify(KeyKind kind, Hash hash, std::string_view publicKey, std::string_view message,
               std::string_view signature) {
  const auto* der = reinterpret_cast<const unsigned char*>(publicKey.data());
  const Key key(d2i_PUBKEY(nullptr, &der, static_cast<long>(publicKey.size())));
  // d2i_PUBKEY moves `der` past what it read, so stopping short of the end means bytes follow the
  // key, and it is refused.
  if (!key || der != reinterpret_cast<const unsigned char*>(publicKey.data() + publicKey.size())) {
    return Verdict::Invalid;
  }
  // EVP takes the signature algorithm from the key itself, so without this check an EC key would
  // be used as such even when the caller named RSA.
  if (EVP_PKEY_get_base_id(key.get()) != KeyType(kind)) return Verdict::Invalid;
  const Context context(EVP_MD_CTX_new());
  EVP_PKEY_CTX* keyContext = nullptr;  // owned by the digest context
  if (!context || EVP_DigestVerifyInit(context.get(), &keyContext, Md(hash), nullptr, key.get()) != 1) {
    return Verdict::Unsupported;
  }
  // An RSA context starts with PKCS #1 v1.5 padding, so PSS has to be set after the init and
  // before the verification. With SHA-256 the salt must be 32 bytes.
  if (kind == KeyKind::RsaPss &&
      (EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) != 1 ||
       EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST) != 1 ||
       EVP_PKEY_CTX_set_rsa_mgf1_md(keyContext, Md(hash)) != 1)) {
    return Verdict::Unsupported;
  }
  const int verified =
      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
  // Zero means a mismatch and a negative result another failure, such as a malformed signature, so
  // only 1 counts as valid.
  return verified == 1 ? Verdict::Valid : Verdict::Invalid;
}

}  // namespace

Verdict VerifySignature(KeyKind kind, Hash hash, std::string_view publicKey, std::string_view message,
                        std::string_view signature) {
  // The verdict is kept first so that the queue is cleared whichever return Verify took.
  const Verdict verdict = Verify(kind, hash, publicKey, message, signature);
  ERR_clear_error();  // what a refused key or signature left in this thread's queue of errors
  return verdict;
}

}  // namespace droplet::crypto
