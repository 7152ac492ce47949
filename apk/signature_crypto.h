#pragma once
// The platform's cryptography, as far as checking an APK's signature needs it: digests and the
// verification of one signature with a public key. OpenSSL's libcrypto on Linux
// (signature_crypto_posix.cpp), CNG and crypt32 on Windows (signature_crypto_win32.cpp).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace droplet::crypto {

enum class Hash { Sha1, Sha256, Sha384, Sha512 };

enum class KeyKind { RsaPkcs1, RsaPss, Ecdsa, Dsa };

// The digest of the pieces one after another; empty when the platform cannot compute it.
std::string Digest(Hash hash, const std::vector<std::string_view>& pieces);

// The size in bytes of a digest of `hash`.
inline std::size_t DigestSize(Hash hash) {
  switch (hash) {
    case Hash::Sha1: return 20;
    case Hash::Sha256: return 32;
    case Hash::Sha384: return 48;
    case Hash::Sha512: return 64;
  }
  return 0;
}

enum class Verdict {
  Valid,        // the signature is one of `message` by the key
  Invalid,      // it is not, or the key is not of the kind the algorithm names, or it is malformed
  Unsupported,  // the platform cannot check this kind of key or signature
};

// Checks `signature` over `message` with `publicKey` (a DER SubjectPublicKeyInfo). RSA-PSS uses
// MGF1 with the same digest and a salt as long as the digest; ECDSA and DSA signatures are DER.
Verdict VerifySignature(KeyKind kind, Hash hash, std::string_view publicKey, std::string_view message,
                        std::string_view signature);

}  // namespace droplet::crypto
