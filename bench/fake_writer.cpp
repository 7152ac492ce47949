// Writes N bytes of 'x' (with a line feed every 100 bytes) to standard output in writes of 64 KiB.
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  constexpr std::size_t kWrite = 64 * 1024;
  std::string block(kWrite, 'x');
  for (std::size_t i = 99; i < block.size(); i += 100) block[i] = '\n';
  long long left = argc > 1 ? std::atoll(argv[1]) : 0;
  while (left > 0) {
    const std::size_t size = left < static_cast<long long>(kWrite) ? static_cast<std::size_t>(left) : kWrite;
    const ssize_t written = ::write(STDOUT_FILENO, block.data(), size);
    if (written <= 0) return 1;
    left -= written;
  }
  return 0;
}
