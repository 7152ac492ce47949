#include <windows.h>

#include "tests/support/test_env.h"

namespace droplet::test {

// The process environment itself (not the C runtime's copy), which CreateProcess hands to children.
void SetEnvVar(const std::string& name, const std::string& value) {
  SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
}

std::string GetEnvVar(const std::string& name) {
  std::string value(256, '\0');
  for (;;) {
    const DWORD needed = GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (needed == 0) return "";
    if (needed < value.size()) {
      value.resize(needed);
      return value;
    }
    value.resize(needed);
  }
}

char PathListSeparator() { return ';'; }

}  // namespace droplet::test
