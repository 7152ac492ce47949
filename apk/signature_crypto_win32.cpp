// CNG (bcrypt) for digests and signatures; crypt32 decodes a SubjectPublicKeyInfo into a CNG key.
// Each handle is owned by one object that closes it. CNG takes ECDSA and DSA signatures as r and s
// of fixed width one after the other, so their DER form is unpacked first.
#include <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <string>

#include "apk/der_reader.h"
#include "apk/signature_crypto.h"

namespace droplet::crypto {
namespace {

constexpr NTSTATUS kNotSupported = static_cast<NTSTATUS>(0xC00000BBL);

// A handle or allocation of CNG or crypt32, released with `Free` when it goes.
template <typename Handle, typename Free>
class Owned {
 public:
  Owned() = default;
  ~Owned() {
    if (handle_) Free{}(handle_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Handle* Out() { return &handle_; }
  Handle Get() const { return handle_; }

 private:
  Handle handle_ = nullptr;
};

struct CloseProvider {
  void operator()(BCRYPT_ALG_HANDLE handle) const { BCryptCloseAlgorithmProvider(handle, 0); }
};
struct DestroyHash {
  void operator()(BCRYPT_HASH_HANDLE handle) const { BCryptDestroyHash(handle); }
};
struct DestroyKey {
  void operator()(BCRYPT_KEY_HANDLE handle) const { BCryptDestroyKey(handle); }
};
struct FreeLocal {  // what crypt32 allocates for a decoded structure
  void operator()(void* data) const { LocalFree(data); }
};

using Provider = Owned<BCRYPT_ALG_HANDLE, CloseProvider>;
using HashObject = Owned<BCRYPT_HASH_HANDLE, DestroyHash>;
using Key = Owned<BCRYPT_KEY_HANDLE, DestroyKey>;
template <typename T>
using Decoded = Owned<T*, FreeLocal>;

const wchar_t* AlgorithmName(Hash hash) {
  switch (hash) {
    case Hash::Sha1: return BCRYPT_SHA1_ALGORITHM;
    case Hash::Sha256: return BCRYPT_SHA256_ALGORITHM;
    case Hash::Sha384: return BCRYPT_SHA384_ALGORITHM;
    case Hash::Sha512: return BCRYPT_SHA512_ALGORITHM;
  }
  return BCRYPT_SHA256_ALGORITHM;
}

const char* KeyOid(KeyKind kind) {
  switch (kind) {
    case KeyKind::RsaPkcs1:
    case KeyKind::RsaPss: return szOID_RSA_RSA;
    case KeyKind::Ecdsa: return szOID_ECC_PUBLIC_KEY;
    case KeyKind::Dsa: return szOID_X957_DSA;
  }
  return "";
}

// An INTEGER's magnitude as `width` big-endian bytes; false when it is negative or wider.
bool FixedWidth(std::string_view integer, std::size_t width, std::string& out) {
  if (integer.empty() || (static_cast<unsigned char>(integer[0]) & 0x80)) return false;
  while (integer.size() > 1 && integer[0] == '\0') integer.remove_prefix(1);
  if (integer.size() > width) return false;
  out += std::string(width - integer.size(), '\0');
  out += integer;
  return true;
}

// SEQUENCE { INTEGER r, INTEGER s } as r and s of `width` bytes each.
bool UnpackPair(std::string_view signature, std::size_t width, std::string& out) {
  der::Element sequence, r, s;
  if (!der::Take(signature, der::kSequence, sequence) || !signature.empty()) return false;
  std::string_view inside = sequence.contents;
  return der::Take(inside, der::kInteger, r) && der::Take(inside, der::kInteger, s) && inside.empty() &&
         FixedWidth(r.contents, width, out) && FixedWidth(s.contents, width, out);
}

// How wide r and s are: the curve's field for ECDSA (from the uncompressed point 04 || X || Y),
// the subgroup's order q for DSA (from the key's parameters); 0 when it cannot be told.
std::size_t PairWidth(KeyKind kind, const CERT_PUBLIC_KEY_INFO& info) {
  if (kind == KeyKind::Ecdsa) {
    const DWORD size = info.PublicKey.cbData;
    return size >= 3 && size % 2 == 1 && info.PublicKey.pbData[0] == 0x04 ? (size - 1) / 2 : 0;
  }
  Decoded<CERT_DSS_PARAMETERS> parameters;
  DWORD size = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_DSS_PARAMETERS, info.Algorithm.Parameters.pbData,
                           info.Algorithm.Parameters.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, parameters.Out(), &size)) {
    return 0;
  }
  const CRYPT_UINT_BLOB& q = parameters.Get()->q;  // little-endian, as crypt32 gives integers
  std::size_t width = q.cbData;
  while (width > 0 && q.pbData[width - 1] == 0) --width;
  return width;
}

}  // namespace

std::string Digest(Hash hash, const std::vector<std::string_view>& pieces) {
  Provider provider;
  HashObject object;
  if (BCryptOpenAlgorithmProvider(provider.Out(), AlgorithmName(hash), nullptr, 0) < 0 ||
      BCryptCreateHash(provider.Get(), object.Out(), nullptr, 0, nullptr, 0, 0) < 0) {
    return {};
  }
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {  // CNG takes at most 4 GiB at a time
      const ULONG count = static_cast<ULONG>(std::min<std::size_t>(piece.size(), 0x40000000));
      auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data()));
      if (BCryptHashData(object.Get(), bytes, count, 0) < 0) return {};
      piece.remove_prefix(count);
    }
  }
  std::string digest(DigestSize(hash), '\0');
  if (BCryptFinishHash(object.Get(), reinterpret_cast<PUCHAR>(digest.data()), static_cast<ULONG>(digest.size()), 0) < 0) {
    return {};
  }
  return digest;
}

Verdict VerifySignature(KeyKind kind, Hash hash, std::string_view publicKey, std::string_view message,
                        std::string_view signature) {
  Decoded<CERT_PUBLIC_KEY_INFO> info;
  DWORD infoSize = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, reinterpret_cast<const BYTE*>(publicKey.data()),
                           static_cast<DWORD>(publicKey.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, info.Out(),
                           &infoSize)) {
    return Verdict::Invalid;
  }
  if (std::string_view(info.Get()->Algorithm.pszObjId) != KeyOid(kind)) return Verdict::Invalid;
  Key key;
  if (!CryptImportPublicKeyInfoEx2(X509_ASN_ENCODING, info.Get(), 0, nullptr, key.Out())) {
    // A key of the kinds CNG always has that it cannot read is a broken one; DSA it may lack.
    return kind == KeyKind::Dsa ? Verdict::Unsupported : Verdict::Invalid;
  }
  std::string digest = Digest(hash, {message});
  if (digest.empty()) return Verdict::Unsupported;
  std::string packed;
  NTSTATUS status = 0;
  auto* hashBytes = reinterpret_cast<PUCHAR>(digest.data());
  const ULONG hashSize = static_cast<ULONG>(digest.size());
  switch (kind) {
    case KeyKind::RsaPkcs1: {
      BCRYPT_PKCS1_PADDING_INFO padding{AlgorithmName(hash)};
      packed.assign(signature);
      status = BCryptVerifySignature(key.Get(), &padding, hashBytes, hashSize, reinterpret_cast<PUCHAR>(packed.data()),
                                     static_cast<ULONG>(packed.size()), BCRYPT_PAD_PKCS1);
      break;
    }
    case KeyKind::RsaPss: {
      BCRYPT_PSS_PADDING_INFO padding{AlgorithmName(hash), static_cast<ULONG>(digest.size())};
      packed.assign(signature);
      status = BCryptVerifySignature(key.Get(), &padding, hashBytes, hashSize, reinterpret_cast<PUCHAR>(packed.data()),
                                     static_cast<ULONG>(packed.size()), BCRYPT_PAD_PSS);
      break;
    }
    case KeyKind::Ecdsa:
    case KeyKind::Dsa: {
      const std::size_t width = PairWidth(kind, *info.Get());
      if (width == 0) return Verdict::Invalid;
      if (!UnpackPair(signature, width, packed)) return Verdict::Invalid;
      // Both sign the digest's leftmost bytes as wide as the group's order (SHA-512 with P-256: 32);
      // CNG under Wine does not cut a longer digest itself.
      const ULONG signedSize = std::min<ULONG>(hashSize, static_cast<ULONG>(width));
      status = BCryptVerifySignature(key.Get(), nullptr, hashBytes, signedSize, reinterpret_cast<PUCHAR>(packed.data()),
                                     static_cast<ULONG>(packed.size()), 0);
      break;
    }
  }
  if (status >= 0) return Verdict::Valid;
  // STATUS_INVALID_SIGNATURE, or a signature of the wrong size for the key
  return status == kNotSupported ? Verdict::Unsupported : Verdict::Invalid;
}

}  // namespace droplet::crypto
