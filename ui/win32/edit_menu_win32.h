#pragma once
// The commands of an edit box's own context menu, for a menu that adds entries of ours after them:
// the system offers no way to add to an edit's menu, so these stand in for it. Each is enabled as
// the edit's own menu enables it and runs as the edit's own message, so the box behaves as before.
#include <windows.h>

namespace droplet {

// Appends 撤消, 剪切, 复制, 粘贴, 删除 and 全选 (with the separators between) for `edit`, as its
// state is now: its undo, selection, text, style and the clipboard.
void AppendEditCommands(HMENU menu, HWND edit);
// Runs the edit command `command` (an id AppendEditCommands gave) on `edit`; false for any other id.
bool RunEditCommand(HWND edit, UINT command);

}  // namespace droplet
