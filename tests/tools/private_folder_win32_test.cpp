// The private folder where the user's temporary folder has a name that the ANSI code page (936
// here) cannot hold, or cannot take a folder: the tools are given a path they can open, and a
// bundle unpacks there.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/fake_tools.h"
#include "tests/support/wide_env_var_win32.h"
#include "tests/tools/zip/zip_builder.h"
#include "tools/private_folder.h"
#include "tools/wide_text_win32.h"
#include "tools/zip/zip_texts.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_texts.h"

namespace droplet::test {
namespace {

namespace fs = std::filesystem;

std::wstring LongPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::string WholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PrivateFolderWin32Test, UnderATemporaryFolderOutsideTheCodePageABundleStillUnpacks) {
  TempDir dir;
  const std::wstring korean = WideFromAnsi(dir.Path()) + L"\\\xD55C\xAD6D";
  const std::wstring temp = korean + L"\\Temp";
  ASSERT_TRUE(CreateDirectoryW(korean.c_str(), nullptr) && CreateDirectoryW(temp.c_str(), nullptr));
  const ScopedWideEnvVar tmp(L"TMP", temp), tempVar(L"TEMP", temp);
  const std::string bundle = dir.WriteFile("app.apks", BuildZip({{"splits/base-master.apk", "the base's bytes"}}));

  std::unique_ptr<PrivateFolder> folder = PrivateFolder::Create();
  ASSERT_TRUE(folder);
  const std::wstring real = LongPath(WideFromAnsi(folder->Path()));  // what the tools open
  EXPECT_EQ(fs::path(real).parent_path(), fs::path(temp)) << folder->Path();

  const ZipListing listing = ListZip(bundle);
  ASSERT_TRUE(listing.ok) << zip_texts::ErrorText(listing.error);
  const ZipExtractResult extracted =
      ExtractZipEntry(bundle, *ZipIndex(listing.entries).Find("splits/base-master.apk"), folder->FileFor("1.apk"));
  ASSERT_TRUE(extracted.ok) << zip_texts::ErrorText(extracted.error);
  EXPECT_EQ(WholeFile(fs::path(real) / L"1.apk"), "the base's bytes");

  folder.reset();
  EXPECT_EQ(GetFileAttributesW(real.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Where the temporary folder takes no folder, the user's local application data does.
TEST(PrivateFolderWin32Test, WithoutAUsableTemporaryFolderTheLocalApplicationDataIsUsed) {
  TempDir dir;
  const std::wstring missing = WideFromAnsi(dir.Path()) + L"\\missing";
  const ScopedWideEnvVar tmp(L"TMP", missing), tempVar(L"TEMP", missing);
  {
    const ScopedWideEnvVar localData(L"LOCALAPPDATA", WideFromAnsi(dir.Path()));
    const std::unique_ptr<PrivateFolder> folder = PrivateFolder::Create();
    ASSERT_TRUE(folder);
    EXPECT_EQ(fs::path(folder->Path()).parent_path(), fs::path(dir.Path()) / "Droplet");
  }
  const ScopedWideEnvVar localData(L"LOCALAPPDATA", missing);
  PrivateFolderFailure failure = PrivateFolderFailure::NoPathInCodePage;
  EXPECT_FALSE(PrivateFolder::Create(&failure));
  EXPECT_EQ(failure, PrivateFolderFailure::NotMade);
}

}  // namespace
}  // namespace droplet::test
