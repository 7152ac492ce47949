/*
 * Builds the sentences that depend on an outcome, putting the address and, in some cases, adb's
 * own output into fixed Chinese text. The functions keep no state and judge nothing: the result
 * enum or flag they are given selects the sentence. The switches have no default and let `Other`
 * break to a general sentence after them, which also gives the functions a return value on every
 * path.
 */
#include "wireless/wireless_texts.h"

namespace droplet::wireless_texts {
namespace {

// adb's own words, after ours, where they say more than our sentence.
std::string WithAdbWords(std::string sentence, const std::string& text) {
  // With the text "failed" the sentence gains "（adb：failed）"; an empty text adds nothing, so no
  // empty brackets appear.
  if (!text.empty()) sentence += "（adb：" + text + "）";
  return sentence;
}

}  // namespace

std::string AdbTooOldText(const std::string& current) {
  // The brackets around the conditional are needed, because + binds tighter than ?: and would
  // otherwise take the text before it into the condition.
  return "无线配对需要 adb 30 或更新版本（当前：" + (current.empty() ? std::string("版本过旧，未报告版本号") : current) +
         "）。请安装新版 Android Platform-Tools；按地址连接仍可使用。";
}

std::string PairText(const PairAnswer& answer, const NetworkAddress& address) {
  const std::string where = AddressText(address);
  switch (answer.result) {
    case PairResult::Paired: return "已与手机配对（" + where + "），正在连接…";
    case PairResult::WrongCode: return "配对码错误或已过期，请在手机上重新打开配对窗口。";
    case PairResult::Unreachable:
      return WithAdbWords("找不到手机：请确认手机和电脑在同一网络，且手机上的配对窗口仍然打开（" + where + "）。",
                          answer.text);
    // Names address, port and code together, since adb's answer does not show which of them was
    // wrong.
    case PairResult::NotAccepted:
      return "配对没有成功（" + where +
             "）：请确认 IP 地址、端口和配对码与手机“使用配对码配对设备”窗口中显示的一致，且窗口仍然打开，然后重试。";
    case PairResult::TimedOut: return "配对超时：手机没有回应（" + where + "）。请确认手机和电脑在同一网络后重试。";
    case PairResult::NotStarted: return "无法运行 adb，未能配对。请确认 adb 在程序所在文件夹或 PATH 中。";
    case PairResult::Other: break;
  }
  // The cause is unknown here, so adb's words are the only detail the user gets.
  return WithAdbWords("配对没有成功（" + where + "）。", answer.text);
}

std::string ConnectText(const ConnectAnswer& answer, const NetworkAddress& address) {
  const std::string where = AddressText(address);
  switch (answer.result) {
    case ConnectResult::Connected: return "已连接 " + where + "，手机会出现在设备列表中。";
    case ConnectResult::AlreadyConnected: return "已经连接着 " + where + "。";
    // Here something answered at the address, so the advice is about the debugging switch and the
    // port, not about the network as in the next case.
    case ConnectResult::Refused:
      return "手机拒绝了连接（" + where + "）：请确认手机上的“无线调试”已打开，端口与手机显示的一致。";
    case ConnectResult::Unreachable:
      return WithAdbWords("找不到手机：请确认手机和电脑在同一网络（" + where + "）。", answer.text);
    case ConnectResult::NotAllowed: return "手机没有允许这台电脑调试（" + where + "）：请先配对，或在手机上允许调试。";
    case ConnectResult::TimedOut: return "连接超时：手机没有回应（" + where + "）。请确认手机和电脑在同一网络后重试。";
    case ConnectResult::NotStarted: return "无法运行 adb，未能连接。请确认 adb 在程序所在文件夹或 PATH 中。";
    case ConnectResult::Other: break;
  }
  return WithAdbWords("连接没有成功（" + where + "）。", answer.text);
}

std::string DisconnectText(bool disconnected, const NetworkAddress& address, const std::string& adbText) {
  const std::string where = AddressText(address);
  // `adbText` is not used on success.
  if (disconnected) return "已断开 " + where + "。";
  return WithAdbWords("没有断开 " + where + "：adb 没有连接着这个地址。", adbText);
}

std::string NotRememberedText(const std::string& why) {
  // `why` goes in unchecked, so it should not be empty; the flow calls this only with a non-empty
  // problem.
  return "已连接，但没能记住这个地址，下次需要重新填写（" + why + "）。";
}

}  // namespace droplet::wireless_texts
