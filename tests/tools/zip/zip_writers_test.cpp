// Archives written by common tools read back exactly: Python's zipfile (streamed entries with data
// descriptors, ZIP64 local headers) and Info-ZIP's zip with forced ZIP64.
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_texts.h"
#include "tests/support/fake_tools.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace droplet {
namespace {

// Needs python3 and zip on the path. A missing tool gives a nonzero status and fails the test
// instead of skipping it.
TEST(ZipWritersTest, PythonAndInfoZipArchivesReadBack) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.Path() + "/in");
  const std::string a = dir.WriteFile("in/base.apk", std::string(200000, 'b') + "end");
  const std::string b = dir.WriteFile("in/split_config.xxhdpi.apk", "tiny");
  // Unseekable offers only write and flush, so zipfile cannot go back to fill in sizes and CRC
  // once the data is written. It puts them in a data descriptor after the data, and a reader has
  // to rely on the central directory. The first entry also forces ZIP64, although it is only
  // 200003 bytes long.
  const std::string script =
      "import zipfile,sys\n"
      "with open(sys.argv[1],'wb') as raw:\n"
      "  class Unseekable:\n"
      "    def write(self,b): return raw.write(b)\n"
      "    def flush(self): raw.flush()\n"
      "  with zipfile.ZipFile(Unseekable(),'w') as z:\n"
      "    with z.open('base.apk','w',force_zip64=True) as f: f.write(open(sys.argv[2],'rb').read())\n"
      "    z.writestr(zipfile.ZipInfo('split_config.xxhdpi.apk'),open(sys.argv[3],'rb').read())\n";
  const std::string scriptPath = dir.WriteFile("make.py", script);
  ASSERT_EQ(std::system(("python3 " + scriptPath + " " + dir.Path() + "/py.zip " + a + " " + b).c_str()), 0);
  // Running inside the folder keeps "in/" out of the entry names, so both archives hold the same
  // two names.
  ASSERT_EQ(std::system(("cd " + dir.Path() + "/in && zip -q -fz ../info.zip base.apk split_config.xxhdpi.apk").c_str()), 0);

  for (const char* archive : {"py.zip", "info.zip"}) {
    const std::string path = dir.Path() + "/" + archive;
    const ZipListing listing = ListZip(path);
    ASSERT_TRUE(listing.ok) << archive << ": " << zip_texts::ErrorText(listing.error);
    ASSERT_EQ(listing.entries.size(), 2u) << archive;
    for (const ZipEntry& entry : listing.entries) {
      // One target serves every extraction, so from the second on an existing file has to be
      // replaced in full: "tiny" must not keep the tail of the longer file before it.
      const std::string out = dir.Path() + "/out.apk";
      ASSERT_TRUE(ExtractZipEntry(path, entry, out).ok) << archive << " " << entry.name;
      // The source is found by the listed name, so a misread name fails here as well.
      EXPECT_EQ(test::ReadWholeFile(out), test::ReadWholeFile(dir.Path() + "/in/" + entry.name)) << archive << " " << entry.name;
    }
  }
}

}  // namespace
}  // namespace droplet
