#pragma once
// GDI+ as the program uses it: the flat interface of MinGW's and the Windows SDK's <gdiplus.h>.
#include <windows.h>
#include <objidl.h>  // IStream, which WIN32_LEAN_AND_MEAN leaves out of <windows.h>

#include <gdiplus.h>
