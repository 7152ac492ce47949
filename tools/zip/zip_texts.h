#pragma once
// The zip reader's messages for the user, in one place.
#include <string>

#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_unpack_check.h"

namespace droplet::zip_texts {

inline constexpr const char* kCannotOpen = "无法打开压缩包，请确认文件存在并且可以读取。";
inline constexpr const char* kNotZip = "文件不是有效的压缩包（找不到目录），可能已损坏或下载不完整，请重新下载。";
inline constexpr const char* kTruncated = "压缩包不完整（记录的数据超出了文件末尾），可能下载未完成，请重新下载。";
inline constexpr const char* kMultiDisk = "不支持分卷压缩包，请使用完整的单个文件。";
inline constexpr const char* kEncrypted = "压缩包中的文件已加密，无法安装，请使用未加密的安装包。";
inline constexpr const char* kMethod = "压缩包使用了不支持的压缩方式（只支持存储和 Deflate），请重新打包后再试。";
inline constexpr const char* kUnsafeName = "压缩包中有不安全的文件名（含“..”或绝对路径），已拒绝，请确认安装包的来源。";
inline constexpr const char* kTooManyEntries = "压缩包里的文件过多，不像是正常的压缩包，已拒绝，请确认文件的来源。";
inline constexpr const char* kOverlapping = "压缩包中有文件的数据互相重叠（压缩炸弹的常见手法），已拒绝，请确认安装包的来源。";
inline constexpr const char* kTooLarge = "压缩包中的文件解压后过大（可能是压缩炸弹），已拒绝，请确认安装包的来源。";
inline constexpr const char* kSizeMismatch = "压缩包中的文件大小与记录不符，可能已损坏，请重新下载。";
inline constexpr const char* kCrcMismatch = "压缩包中的文件校验失败，可能已损坏，请重新下载。";
inline constexpr const char* kCannotWrite = "无法写入临时文件，请检查磁盘空间和临时文件夹的权限。";

// The sentence for an error; empty for ZipError::None.
const char* ErrorText(ZipError error);

// Which unpacking limit a check passed and by how much, in MiB; empty when it fits.
std::string UnpackText(const ZipUnpackCheck& check, const ZipUnpackLimits& limits = {});

}  // namespace droplet::zip_texts
