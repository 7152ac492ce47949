/*
 * Changes and reads the C library's environment, where an empty value and an unset variable look
 * the same to callers: both read as "", and setting "" removes the variable.
 */
#include <cstdlib>

#include "tests/support/test_env.h"

namespace droplet::test {

void SetEnvVar(const std::string& name, const std::string& value) {
  if (value.empty()) {
    ::unsetenv(name.c_str());
  } else {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

std::string GetEnvVar(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

char PathListSeparator() { return ':'; }

}  // namespace droplet::test
