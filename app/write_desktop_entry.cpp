// Writes Droplet's desktop entry and the bundles' MIME package for an installed program: used by
// `cmake --install`, so that the installed files are the ones the association button writes, with
// the installed program's path.
#include <cstdio>
#include <string>
#include <utility>

#include "association/desktop_entry.h"
#include "association/mime_package.h"
#include "tools/file_io.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: write_desktop_entry PROGRAM_PATH DESKTOP_FILE MIME_PACKAGE_FILE\n", stderr);
    return 2;
  }
  for (const auto& [path, text] : {std::pair{argv[2], droplet::DesktopEntryText(argv[1])},
                                   std::pair{argv[3], droplet::BundleMimePackageXml()}}) {
    droplet::OutputFile out(path);
    const bool written = out.Write(text.data(), text.size());
    if (!out.Close() || !written) {
      std::fprintf(stderr, "write_desktop_entry: cannot write %s\n", path);
      return 1;
    }
  }
  return 0;
}
