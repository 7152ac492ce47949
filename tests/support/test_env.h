#pragma once
// The environment of the test process, which the children it starts inherit.
#include <string>
#include <utility>

namespace droplet::test {

// Sets an environment variable of this process (and so of the children it starts); an empty value
// removes it.
void SetEnvVar(const std::string& name, const std::string& value);
// The variable's value; empty when it is not set.
std::string GetEnvVar(const std::string& name);
// What separates the folders of PATH: ';' on Windows, ':' elsewhere.
char PathListSeparator();

// Sets a variable for one scope and puts the old value back.
class ScopedEnvVar {
 public:
  ScopedEnvVar(std::string name, const std::string& value) : name_(std::move(name)), saved_(GetEnvVar(name_)) {
    SetEnvVar(name_, value);
  }
  ~ScopedEnvVar() { SetEnvVar(name_, saved_); }
  ScopedEnvVar(const ScopedEnvVar&) = delete;
  ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

 private:
  std::string name_;
  std::string saved_;
};

}  // namespace droplet::test
