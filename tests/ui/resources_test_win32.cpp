// The program's resources as the resource compiler wrote them: the main dialog's template, the
// icon, the robot picture, the manifest and the version resource.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "res/resource.h"
#include "res/version.h"
#include "tests/support/system_owners_win32.h"
#include "tests/ui/dialog_template_reader_win32.h"
#include "ui/win32/gdiplus_session_win32.h"
#include "ui/win32/png_resource_win32.h"

namespace droplet::test {
namespace {

// Primary language 0x04 with sublanguage 0x02 shifted up ten bits gives 0x0804, the same value the
// version resource test expects in its translation pair.
const WORD kChinesePrc = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// A null name means the running executable, so these tests read the resources linked into the test
// program itself.
HMODULE Self() { return GetModuleHandleA(nullptr); }

// The view points into the loaded module's own memory, so nothing is freed and it stays valid as
// long as the module is loaded. An absent resource gives an empty view; callers check the size
// before they index into it.
std::string_view ResourceBytes(LPCSTR type, LPCSTR name) {
  HRSRC found = FindResourceExA(Self(), type, name, kChinesePrc);
  if (!found) return {};
  return {static_cast<const char*>(LockResource(LoadResource(Self(), found))), SizeofResource(Self(), found)};
}

TEST(DialogTemplate, HasTheDialogsFrameFontAndCaption) {
  const auto dialog = ReadDialogTemplate(Self(), IDD_MAIN_DIALOG, kChinesePrc);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->style, 0x90C800C8u);
  // The same value twice: the literal pins the bits, the flags say what they are. DS_MODALFRAME
  // 0x80, DS_SETFONT 0x40 and DS_FIXEDSYS 0x08 add up to the low byte 0xC8.
  EXPECT_EQ(dialog->style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                               DS_SETFONT | DS_FIXEDSYS));
  EXPECT_EQ(dialog->exStyle, 0x00040018u);
  // These are dialog units, not pixels. They scale with the dialog's font, so a change to the face
  // or size checked below also changes the window's size on screen.
  EXPECT_EQ((std::vector<short>{dialog->x, dialog->y, dialog->width, dialog->height}),
            (std::vector<short>{0, 0, 311, 146}));
  EXPECT_EQ(dialog->caption, L"请将APK文件拖放于此窗口");
  EXPECT_EQ(dialog->menu, L"");
  EXPECT_EQ(dialog->windowClass, L"");
  EXPECT_EQ(dialog->fontFace, L"MS Shell Dlg");
  EXPECT_EQ(dialog->fontPoints, 9);
  EXPECT_EQ(dialog->fontWeight, FW_NORMAL);
  EXPECT_EQ(dialog->fontItalic, 0);
  EXPECT_EQ(dialog->fontCharset, DEFAULT_CHARSET);
}

TEST(DialogTemplate, HoldsTheControlsInTabOrderWithExactlyTheirStyles) {
  const auto dialog = ReadDialogTemplate(Self(), IDD_MAIN_DIALOG, kChinesePrc);
  ASSERT_TRUE(dialog);
  const std::vector<TemplateControl> expected = {
      {IDC_INSTALL, L"Button", L"安装", 265, 127, 40, 14, 0x50018000, 0},
      {IDC_APK_PATH, L"Edit", L"", 2, 3, 252, 25, 0x50011044, 0x00020000},
      {IDC_DEVICES, L"ComboBox", L"", 39, 128, 79, 23, 0x50210002, 0},
      {-1, L"Static", L"安卓设备:", 3, 130, 31, 8, 0x50020000, 0},
      {IDC_LOG, L"Edit", L"", 2, 30, 307, 90, 0x50211844, 0x00020000},
      {IDC_UNINSTALL, L"Button", L"卸载", 221, 127, 40, 14, 0x50018000, 0},
      {IDC_ASSOCIATE, L"Button", L"关联文件", 177, 127, 40, 14, 0x50018000, 0},
      {-1, L"Static", L"droplet.test \r\n\r\nv1.0", 258, 3, 48, 24, 0x50020000, 0},
      // Never shown: where the decoration is painted from. Last, so the tab order stays as above.
      {IDC_ANCHOR, L"Static", L"", 136, 110, 0, 0, WS_CHILD, 0},
  };
  // Stops the test here on a mismatch: with fewer controls the loop would read past the end, and
  // an extra one would go unnoticed.
  ASSERT_EQ(dialog->controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TemplateControl& got = dialog->controls[i];
    const TemplateControl& want = expected[i];
    // Compares the whole control, but the message prints only numbers. When those all match the
    // expected row, the difference is in the class or the text.
    EXPECT_EQ(got, want) << "control " << i << " (id " << want.id << "): got id " << got.id << ", style 0x"
                         << std::hex << got.style << ", ex style 0x" << got.exStyle << std::dec << ", at "
                         << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
}

TEST(Icon, IsOne128PixelImageOf32Bits) {
  // RT_GROUP_ICON: a header of three words, then one 14-byte entry per image.
  const std::string_view group = ResourceBytes(MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDR_MAINFRAME));
  // Exactly one entry fits in 20 bytes. The image count is the header's third word, at byte 4; the
  // entry starts at byte 6 with width and height, and its bit count is at 6 + 6 = 12.
  ASSERT_EQ(group.size(), 6u + 14u);
  const auto* bytes = reinterpret_cast<const BYTE*>(group.data());
  EXPECT_EQ(bytes[4], 1);    // one image
  EXPECT_EQ(bytes[6], 128);  // width
  EXPECT_EQ(bytes[7], 128);  // height
  EXPECT_EQ(bytes[12], 32);  // bits per pixel

  // LoadIcon returns a shared icon that must not be destroyed, so it stays a plain handle.
  // LoadImage without LR_SHARED makes one the caller owns, hence the owner around the second.
  HICON icon = LoadIconA(Self(), MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_TRUE(icon);
  const IconHandle large(
      static_cast<HICON>(LoadImageA(Self(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 128, 128, 0)));
  ASSERT_TRUE(large);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(large.Get(), &info));
  const GdiObject colourBitmap(info.hbmColor);  // the caller's copies of the icon's bitmaps
  const GdiObject maskBitmap(info.hbmMask);
  BITMAP colour{};
  // The structure starts zeroed, so a failed call shows up as a size of 0 instead of 128.
  GetObjectA(colourBitmap.Get(), sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 128);
  EXPECT_EQ(colour.bmHeight, 128);
}

TEST(RobotPicture, IsA144PixelRgbaPngAt150DotsPerInch) {
  const std::string_view png = ResourceBytes("PNG", MAKEINTRESOURCEA(IDR_ROBOT_PNG));
  // The 8-byte signature and the 25-byte IHDR chunk make 33; a pHYs chunk takes 21 (length 4, type
  // 4, data 9, checksum 4). The fixed offsets read below up to byte 25 therefore lie inside the
  // data.
  ASSERT_GT(png.size(), 33u + 21u);
  ASSERT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
  // PNG stores numbers with the high byte first, so they are put together by hand: 00 00 00 90
  // gives 144. Reading through unsigned char keeps bytes from 0x80 up from turning negative.
  auto be32 = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(png.data() + at);
    return (b[0] << 24u) | (b[1] << 16u) | (b[2] << 8u) | b[3];
  };
  // The first chunk's type follows the signature (8) and its length (4). Its data starts at 16:
  // width, height at 20, then the two single bytes at 24 and 25.
  ASSERT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), 144u);
  EXPECT_EQ(be32(20), 144u);
  EXPECT_EQ(png[24], 8);  // bits per channel
  EXPECT_EQ(png[25], 6);  // RGBA
  const size_t phys = png.find("pHYs");
  ASSERT_NE(phys, std::string_view::npos);
  // The data follows the four letters of the type: horizontal density, vertical density, unit. 150
  // dots per inch is 150 / 0.0254 = 5905.5 per metre, stored as the whole number 5906.
  EXPECT_EQ(be32(phys + 4), 5906u);
  EXPECT_EQ(be32(phys + 8), 5906u);
  EXPECT_EQ(png[phys + 12], 1);  // per metre
}

TEST(RobotPicture, DecodesThroughGdiplus) {
  // Declared before the image so that it is destroyed after it: GDI+ must still be running when an
  // image is released.
  GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.Started());
  GdipImage image = LoadPngResource(Self());
  ASSERT_TRUE(image);
  UINT width = 0, height = 0;
  Gdiplus::REAL dpiX = 0, dpiY = 0;
  Gdiplus::DllExports::GdipGetImageWidth(image.Get(), &width);
  Gdiplus::DllExports::GdipGetImageHeight(image.Get(), &height);
  Gdiplus::DllExports::GdipGetImageHorizontalResolution(image.Get(), &dpiX);
  Gdiplus::DllExports::GdipGetImageVerticalResolution(image.Get(), &dpiY);
  EXPECT_EQ(width, 144u);
  EXPECT_EQ(height, 144u);
  // 5906 per metre comes back as 5906 * 0.0254 = 150.01 per inch, so an exact comparison with 150
  // would fail.
  EXPECT_NEAR(dpiX, 150, 0.1);
  EXPECT_NEAR(dpiY, 150, 0.1);
}

TEST(RobotPicture, IsNothingInAModuleWithoutIt) {
  GdiplusSession gdiplus;
  // kernel32 is loaded in every Windows process, and GetModuleHandle adds no reference, so there
  // is nothing to release.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  EXPECT_FALSE(LoadPngResource(kernel));
  // The temporary returned above is already gone here, so a count other than 0 means something is
  // still held.
  EXPECT_EQ(LivePaintObjects(), 0);
}

TEST(Manifest, AsksForCommonControls6TheCallersRightsAndDpiAwareness) {
  const std::string_view manifest = ResourceBytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
  // The manifest is searched as plain text, so attribute order and spacing count too. The last
  // part starts at the bracket so that attributes on the opening tag do not matter.
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           "publicKeyToken=\"6595b64144ccf1df\"",
                           "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                           ">true</dpiAware>"}) {
    EXPECT_NE(manifest.find(part), std::string_view::npos) << part;
  }
}

// The path holds language 0804 and code page 04b0, which is 1200 in decimal: the pair the
// Translation value must list. The value found lies inside the block, so it is copied into the
// result. An absent or empty value gives a marker that reads clearly in a failure message.
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"(missing)";
  return static_cast<const wchar_t*>(value);
}

TEST(VersionResource, NamesDropletVersion1001InChinesePrc) {
  const std::string_view resource = ResourceBytes(MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1));
  ASSERT_FALSE(resource.empty());
  const std::vector<BYTE> block(resource.begin(), resource.end());  // VerQueryValue wants it writable

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path yields a pointer into the block, not a copy, so the block has to outlive it.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each DWORD packs two parts, the first in the high word: major 1 with minor 0 gives 0x00010000.
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(DROPLET_VERSION_MAJOR << 16 | DROPLET_VERSION_MINOR));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(DROPLET_VERSION_PATCH << 16 | DROPLET_VERSION_TWEAK));
  EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(DROPLET_VERSION_MAJOR << 16 | DROPLET_VERSION_MINOR));
  EXPECT_EQ(fixed->dwProductVersionLS, static_cast<DWORD>(DROPLET_VERSION_PATCH << 16 | DROPLET_VERSION_TWEAK));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                             &length));
  // The length is in bytes: one language and code page pair is two words. A second translation
  // would make it 8.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 1200);

  EXPECT_EQ(VersionString(block, L"FileDescription"), L"Droplet");
  EXPECT_EQ(VersionString(block, L"InternalName"), L"Droplet");
  EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"Droplet.exe");
  EXPECT_EQ(VersionString(block, L"ProductName"), L"Droplet");
  // The empty wide literal joins with the macro's narrow one and makes the whole string wide.
  EXPECT_EQ(VersionString(block, L"FileVersion"), L"" DROPLET_VERSION);
  EXPECT_EQ(VersionString(block, L"ProductVersion"), L"" DROPLET_VERSION);
}

}  // namespace
}  // namespace droplet::test
