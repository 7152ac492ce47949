// Writes Droplet's desktop entry for an installed program: used by `cmake --install`, so that the
// installed entry is the one the association button writes, with the installed program's path.
#include <fstream>
#include <iostream>

#include "association/desktop_entry.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_desktop_entry PROGRAM_PATH OUTPUT_FILE\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << droplet::DesktopEntryText(argv[1]);
  out.close();
  if (!out) {
    std::cerr << "write_desktop_entry: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
