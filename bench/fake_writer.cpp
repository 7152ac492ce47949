// Writes N bytes to standard output in writes of 64 KiB: lines of 99 'x' (with "cjk" as the second
// argument, two-thirds of each line's bytes are Chinese characters in UTF-8, the rest 'x'), each
// ended by a line feed. Each write ends on a whole character that is no whitespace.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  constexpr std::size_t kWrite = 64 * 1024;
  const bool cjk = argc > 2 && std::strcmp(argv[2], "cjk") == 0;
  std::string block(kWrite, 'x');
  for (std::size_t line = 0; line < block.size(); line += 100) {
    if (cjk) {
      static const char kCharacter[] = "\xE4\xB8\xAD";  // 中
      for (std::size_t at = line; at + 3 <= line + 66 && at + 3 <= block.size(); at += 3) block.replace(at, 3, kCharacter);
    }
    if (line + 99 < block.size()) block[line + 99] = '\n';
  }
  long long left = argc > 1 ? std::atoll(argv[1]) : 0;
  while (left > 0) {
    const std::size_t size = left < static_cast<long long>(kWrite) ? static_cast<std::size_t>(left) : kWrite;
    const ssize_t written = ::write(STDOUT_FILENO, block.data(), size);
    if (written <= 0) return 1;
    left -= written;
  }
  return 0;
}
