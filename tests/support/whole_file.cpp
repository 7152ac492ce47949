/*
 * Reads a file in blocks of up to 4096 bytes until fread returns none; binary mode keeps line ends
 * and zero bytes as they are, and the deleter closes the file on every return.
 */
#include "tests/support/whole_file.h"

#include <cstdio>
#include <memory>

namespace droplet::test {
namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::string content;
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) return content;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) content.append(buffer, n);
  return content;
}

}  // namespace droplet::test
