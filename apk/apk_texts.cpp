/*
 * Maps each ApkError to a fixed sentence in a string literal, so the returned pointer stays valid
 * for the whole run and is not to be freed.
 */
#include "apk/apk_texts.h"

namespace droplet {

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
  // Reached only by a value outside the named enumerators, so the function returns a sentence even
  // then.
  return "安装包无法读取，请重新下载。";
}

}  // namespace droplet
