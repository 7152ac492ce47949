#pragma once
// Windows: the offer of the system's default-apps settings after the association, when the user's
// own choice of another program stands.
namespace droplet {

inline constexpr const char* kDefaultAppsQuestion = "要现在打开系统的“默认应用”设置吗？在其中为 .apk 文件选择 Droplet 即可。";
inline constexpr const char* kDefaultAppsNotOpened =
    "未能打开系统的“默认应用”设置。请从“开始 > 设置 > 应用 > 默认应用”打开它，再为 .apk 文件选择 Droplet。";

}  // namespace droplet
