// The handler that std::terminate calls, in place of GCC's verbose one, which names the uncaught
// exception's type and so brings a whole C++ demangler into a statically linked program. This one
// reports what() to the debugger and the error stream, and aborts.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void TerminateBriefly() {
  const char* what = "no exception";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
      what = "an exception of an unknown type";
    }
  }
  std::fputs("Droplet: terminated: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

}  // namespace

// libstdc++'s default handler is this function; defining it here keeps the library's own, and the
// demangler it calls, out of the link.
namespace __gnu_cxx {
void __verbose_terminate_handler() { TerminateBriefly(); }
}  // namespace __gnu_cxx
