#include "association/desktop_entry.h"

#include "association/mime_package.h"

namespace droplet {

// Three layers read an Exec= value: the key file's string escapes (\\ \n \t \r), then the field
// codes (%% for a literal %), then the quoting ("..." with \ before " ` $ and \). A quoting
// backslash is itself written as \\ in the file.
std::string ExecArgument(std::string_view program) {
  std::string argument = "\"";
  for (const char c : program) {
    switch (c) {
      case '"':
      case '`':
      case '$': argument += "\\\\"; argument += c; break;
      case '\\': argument += "\\\\\\\\"; break;
      case '%': argument += "%%"; break;
      case '\n': argument += "\\n"; break;
      case '\t': argument += "\\t"; break;
      case '\r': argument += "\\r"; break;
      default: argument += c;
    }
  }
  return argument + "\"";
}

std::string DesktopEntryText(std::string_view programPath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Droplet\n"
         "Name[zh_CN]=Droplet APK 安装器\n"
         "Comment=Install APK files on an Android device\n"
         "Comment[zh_CN]=将 APK 文件安装到安卓设备\n"
         "Keywords=Android;APK;install;installer;adb;\n"
         "Keywords[zh_CN]=安卓;安装;安装器;应用;Android;APK;adb;\n"
         "Exec=" + ExecArgument(programPath) + " %F\n"
         "Icon=droplet\n"
         "Terminal=false\n"
         "MimeType=" + HandledMimeTypes() + "\n";
}

std::string HandledMimeTypes() {
  std::string types = std::string(kApkMimeType) + ";";
  for (const BundleMimeType& kind : kBundleMimeTypes) types += std::string(kind.type) + ";";
  return types;
}

}  // namespace droplet
