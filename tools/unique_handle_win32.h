#pragma once
// The one owner of a Windows object: releases it once, moves but never copies.
#include <windows.h>

#include <utility>

namespace droplet {

template <typename H>
constexpr bool IsNullObject(H object) {
  return object == nullptr;
}

// Owns one object of the pointer-like type H, released by `release`; `isEmpty` says which values
// hold nothing.
template <typename H, auto release, auto isEmpty = IsNullObject<H>>
class UniqueObject {
 public:
  UniqueObject() = default;
  explicit UniqueObject(H object) : object_(object) {}
  ~UniqueObject() { Reset(); }
  UniqueObject(UniqueObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  UniqueObject& operator=(UniqueObject&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  UniqueObject(const UniqueObject&) = delete;
  UniqueObject& operator=(const UniqueObject&) = delete;

  H Get() const { return object_; }
  // For the call that makes the object: the place it writes its handle into.
  H* Receive() {
    Reset();
    return &object_;
  }
  explicit operator bool() const { return !isEmpty(object_); }
  void Reset(H object = nullptr) {
    if (*this) release(object_);
    object_ = object;
  }

 private:
  H object_ = nullptr;
};

// Both "no handle" values of a kernel handle, null and INVALID_HANDLE_VALUE, count as empty.
inline bool IsNoKernelHandle(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }
using UniqueHandle = UniqueObject<HANDLE, CloseHandle, IsNoKernelHandle>;
using UniqueFindHandle = UniqueObject<HANDLE, FindClose, IsNoKernelHandle>;  // a FindFirstFile search

}  // namespace droplet
