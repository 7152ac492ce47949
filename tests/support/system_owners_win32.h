#pragma once
// Owners of the Windows objects that tests make and the program keeps no owner of, made from the
// program's UniqueObject. Kernel handles have the program's UniqueHandle, device contexts its WindowDc.
#include <windows.h>

#include "tools/unique_handle_win32.h"

namespace droplet::test {

using RegistryKey = UniqueObject<HKEY, RegCloseKey>;
using GdiObject = UniqueObject<HGDIOBJ, DeleteObject>;
using IconHandle = UniqueObject<HICON, DestroyIcon>;
using FindHandle = UniqueFindHandle;

}  // namespace droplet::test
