/*
 * Turns the reader's error codes and the signature's outcome into the Chinese text shown to the
 * user. Errors map straight to fixed sentences. The signature line is assembled: an opening with
 * scheme and certificate when a scheme is known, then an ending chosen by status, with the
 * problem's wording inside it for unchecked and invalid signatures. Nothing here reads the APK or
 * keeps state.
 */
#include "apk/apk_texts.h"

#include <cstddef>

namespace droplet {

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// new one. The return after it covers a value that matches no case.
const char* ApkErrorText(ApkError error) {
  switch (error) {
    case ApkError::None:
      return "";
    case ApkError::CannotOpen:
      return "无法打开安装包，请确认文件存在并且可以读取。";
    case ApkError::NotZip:
      return "文件不是有效的 APK（不是完整的压缩包），可能已损坏或下载不完整，请重新下载。";
    case ApkError::NoManifest:
      return "安装包中没有 AndroidManifest.xml，不是有效的 APK，请确认文件的来源。";
    case ApkError::BadManifest:
      return "安装包的清单（AndroidManifest.xml）无法解析，可能已损坏，请重新下载或重新打包。";
    case ApkError::BadResources:
      return "安装包的资源表（resources.arsc）无法解析，可能已损坏，请重新下载或重新打包。";
    case ApkError::BadEntry:
      return "安装包中的文件无法解压（数据与记录不符），可能已损坏，请重新下载。";
    case ApkError::TooLarge:
      return "安装包的清单、资源表或图标大得异常（超出读取上限），已拒绝，请确认安装包的来源。";
  }
  return "安装包无法读取，请重新下载。";
}

namespace {

const char* SchemeName(SignatureScheme scheme) {
  switch (scheme) {
    case SignatureScheme::None:
      return "";
    case SignatureScheme::JarV1:
      return "v1（JAR）";
    case SignatureScheme::V2:
      return "v2";
    case SignatureScheme::V3:
      return "v3";
  }
  return "";
}

// Why a signature is not valid, or could not be checked.
const char* ProblemText(SignatureProblem problem) {
  switch (problem) {
    case SignatureProblem::None:
    case SignatureProblem::NoSignature:
      return "没有签名";
    case SignatureProblem::Malformed:
      return "签名数据不完整或格式错误";
    case SignatureProblem::TooLarge:
      return "签名数据大得异常，超出读取上限";
    case SignatureProblem::UnsupportedAlgorithm:
      return "本机无法验证它所用的签名算法，安卓仍可能接受它";
    case SignatureProblem::BadSignature:
      return "签名与签名者的公钥不符";
    case SignatureProblem::KeyMismatch:
      return "证书中的公钥不是签名所用的公钥";
    case SignatureProblem::DigestMismatch:
      return "安装包的内容在签名后被改动过";
    case SignatureProblem::CannotRead:
      return "安装包无法完整读取";
  }
  return "签名无法验证";
}

// "AB:CD:…", the form that keytool and app stores show.
std::string Fingerprint(const std::string& hex) {
  std::string shown;
  for (std::size_t i = 0; i < hex.size(); ++i) {
    if (i > 0 && i % 2 == 0) shown += ':';
    const char digit = hex[i];
    shown += digit >= 'a' && digit <= 'f' ? static_cast<char>(digit - 'a' + 'A') : digit;
  }
  return shown;
}

}  // namespace

// A verified v2 signature whose digest starts with ab12 gives "签名：v2，证书 SHA-256：AB:12:…（已验证）". The
// certificate part is left out when no digest was recorded.
std::string ApkSignatureText(const ApkSignature& signature) {
  std::string text;
  if (signature.scheme != SignatureScheme::None) {
    text = std::string("签名：") + SchemeName(signature.scheme);
    if (!signature.certificateSha256.empty()) text += "，证书 SHA-256：" + Fingerprint(signature.certificateSha256);
  }
  switch (signature.status) {
    case SignatureStatus::Verified:
      // The v1 wording is narrower on purpose: only the signature over the .SF file was verified,
      // not the digests listed in it, and the user must not be told more.
      return text + (signature.scheme == SignatureScheme::JarV1
                         ? "（已验证对签名文件 .SF 的签名，未逐一校验其中各文件的摘要）"
                         : "（已验证）");
    case SignatureStatus::Unchecked:
      // Without a scheme there is no opening yet, so a bare "签名" gives the bracketed reason
      // something to follow.
      text += text.empty() ? "签名" : "";
      return text + "（未能验证：" + ProblemText(signature.problem) + "）";
    case SignatureStatus::Invalid:
      // Without a scheme the problem's phrase stands as a sentence of its own; otherwise it is
      // appended to the scheme and certificate. Both end in a full stop because the advice
      // follows.
      text = text.empty() ? std::string(ProblemText(signature.problem)) + "。"
                          : text + "（验证失败：" + ProblemText(signature.problem) + "）。";
      return text + "此 APK 没有有效签名，安卓会拒绝安装它。请重新下载安装包，或重新签名后再安装。";
    case SignatureStatus::Missing:
      break;
  }
  return "此 APK 没有有效签名，安卓会拒绝安装它。它没有任何签名，请先签名，或下载已签名的安装包。";
}

}  // namespace droplet
