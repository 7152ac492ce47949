#pragma once
// Sets an environment variable of this process to a value in any script for one scope (the
// variable the system reads, as the wide API sets it), and puts the old value back.
#include <windows.h>

#include <optional>
#include <string>

namespace droplet::test {

class ScopedWideEnvVar {
 public:
  ScopedWideEnvVar(const wchar_t* name, const std::wstring& value) : name_(name) {
    std::wstring saved(32767, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, saved.data(), static_cast<DWORD>(saved.size()));
    if (length > 0 && length < saved.size()) saved_ = saved.substr(0, length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedWideEnvVar() { SetEnvironmentVariableW(name_.c_str(), saved_ ? saved_->c_str() : nullptr); }
  ScopedWideEnvVar(const ScopedWideEnvVar&) = delete;
  ScopedWideEnvVar& operator=(const ScopedWideEnvVar&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> saved_;
};

}  // namespace droplet::test
