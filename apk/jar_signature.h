#pragma once
// A v1 (JAR) signature: the first META-INF/NAME.RSA, .DSA or .EC entry, a PKCS #7 signature of
// META-INF/NAME.SF. Only that signature is checked, not the digests the .SF file lists.
#include <vector>

#include "apk/apk_signature.h"
#include "apk/apk_signing_block.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_file.h"

namespace droplet {

// The signature among `entries` (listed from `file`); scheme None and status Missing without one.
ApkSignature CheckJarSignature(ZipFile& file, const std::vector<ZipEntry>& entries, const SigningLimits& limits);

// Whether the PKCS #7 block `pkcs7` is a valid signature of `signedFile`, with the certificate it
// names; sets `certificate` to that certificate (DER) when it finds it.
SignatureStatus VerifyJarSignature(std::string_view pkcs7, std::string_view signedFile, std::string_view& certificate,
                                   SignatureProblem& problem);

}  // namespace droplet
