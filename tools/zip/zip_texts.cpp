/*
 * Turns results into sentences for the user. Errors map to fixed texts, while a failed unpacking
 * check gets a sentence built from its own figures and from the limits passed along, which should
 * be those the check ran with because the text quotes them.
 */
#include "tools/zip/zip_texts.h"

namespace droplet::zip_texts {
namespace {

// Needed sizes are rounded up and allowed ones down, so a small excess stays visible: 100 MiB and
// one byte against 100 MiB reads as 101 against 100.
std::string MiB(std::uint64_t bytes, bool roundUp) {
  constexpr std::uint64_t kMiB = 1u << 20;
  return std::to_string(bytes / kMiB + (roundUp && bytes % kMiB != 0 ? 1 : 0)) + " MiB";
}

}  // namespace

const char* ErrorText(ZipError error) {
  // With no default label, compilers can warn when an enumerator has no case; the return after the
  // switch covers values outside the enum.
  switch (error) {
    case ZipError::None: return "";
    case ZipError::CannotOpen: return kCannotOpen;
    case ZipError::NotZip: return kNotZip;
    case ZipError::Truncated: return kTruncated;
    case ZipError::MultiDisk: return kMultiDisk;
    case ZipError::Encrypted: return kEncrypted;
    case ZipError::Method: return kMethod;
    case ZipError::UnsafeName: return kUnsafeName;
    case ZipError::TooManyEntries: return kTooManyEntries;
    case ZipError::Overlapping: return kOverlapping;
    case ZipError::TooLarge: return kTooLarge;
    case ZipError::SizeMismatch: return kSizeMismatch;
    case ZipError::CrcMismatch: return kCrcMismatch;
    case ZipError::CannotWrite: return kCannotWrite;
  }
  return "";
}

std::string UnpackText(const ZipUnpackCheck& check, const ZipUnpackLimits& limits) {
  const std::string needed = "要解压的文件合计约 " + MiB(check.needed, true);
  switch (check.limit) {
    case ZipUnpackLimit::None: break;
    case ZipUnpackLimit::ArchiveRatio:
      return needed + "，超过了按压缩包大小允许的上限（约 " + MiB(check.allowed, false) + "：压缩包大小的 " +
             std::to_string(limits.maxRatio) + " 倍另加 " + MiB(limits.ratioFloor, false) +
             "），可能是压缩炸弹，已拒绝，请确认安装包的来源。";
    case ZipUnpackLimit::FreeSpace:
      return needed + "，超过了临时文件夹所在磁盘的可用空间（约 " + MiB(check.allowed, false) + "，已留出 " +
             MiB(limits.freeSpaceMargin, false) + " 余量），无法解压，请清理磁盘空间后再试。";
  }
  return "";
}

}  // namespace droplet::zip_texts
