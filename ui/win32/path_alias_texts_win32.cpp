/*
 * Builds the Chinese sentences by concatenation; the reasons end without a full stop because
 * NoUsablePathText adds one after `why`.
 */
#include "ui/win32/path_alias_texts_win32.h"

namespace droplet {

std::string NoUsablePathText(const std::string& file, const std::string& why) {
  return "无法为文件“" + file + "”创建可用的路径：" + why + "。请把文件改名，或移到路径中只有中文、英文和数字的文件夹后重试。";
}

std::string FolderNotMadeText(const std::string& folder, const std::string& systemError) {
  return "无法建立文件夹“" + folder + "”（" + systemError + "）";
}

std::string TemporaryFolderNameText(const std::string& folder) {
  return "临时文件夹“" + folder + "”的名称含有系统代码页以外的字符";
}

std::string CopyFailedText(const std::string& systemError) { return "复制到临时文件夹失败（" + systemError + "）"; }

// Used when FormatMessageW yields no words: error 5 gives “系统错误 5”.
std::string SystemErrorNumberText(unsigned long error) { return "系统错误 " + std::to_string(error); }

}  // namespace droplet
