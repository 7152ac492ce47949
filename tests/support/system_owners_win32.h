#pragma once
// Owners of the Windows objects that tests make and the program keeps no owner of: each releases
// its object once, moves but never copies. Kernel handles have the program's UniqueHandle, device
// contexts its WindowDc.
#include <windows.h>

#include <utility>

namespace droplet::test {

// Owns one object of type H (a pointer-like handle), released by `release`; empty when null.
template <typename H, auto release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H object) : object_(object) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  H Get() const { return object_; }
  // For the call that makes the object: the place it writes its handle into.
  H* Receive() {
    Reset();
    return &object_;
  }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset(H object = nullptr) {
    if (object_) release(object_);
    object_ = object;
  }

 private:
  H object_ = nullptr;
};

using RegistryKey = Owned<HKEY, RegCloseKey>;
using GdiObject = Owned<HGDIOBJ, DeleteObject>;
using IconHandle = Owned<HICON, DestroyIcon>;
using FindHandle = Owned<HANDLE, FindClose>;  // a FindFirstFile search

}  // namespace droplet::test
