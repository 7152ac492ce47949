// Writes Droplet's desktop entry for an installed program: used by `cmake --install`, so that the
// installed entry is the one the association button writes, with the installed program's path.
#include <cstdio>
#include <string>

#include "association/desktop_entry.h"
#include "tools/file_io.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write_desktop_entry PROGRAM_PATH OUTPUT_FILE\n", stderr);
    return 2;
  }
  const std::string text = droplet::DesktopEntryText(argv[1]);
  droplet::OutputFile out(argv[2]);
  const bool written = out.Write(text.data(), text.size());
  if (!out.Close() || !written) {
    std::fprintf(stderr, "write_desktop_entry: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
