#pragma once
// Owners of the objects that one paint makes: each releases its object when it goes out of scope,
// none can be copied. They count the objects alive, so that tests can see that a paint leaves none
// behind (GetGuiResources cannot tell under Wine).
#include <utility>

#include "ui/win32/gdiplus_win32.h"

namespace droplet {

// Objects taken by the owners below and not released yet.
int LivePaintObjects();

namespace paint_objects_detail {
void CountTaken();
void CountReleased();
}  // namespace paint_objects_detail

// Owns one object, released by `release`; empty when the call that should have made it failed.
template <typename T, void (*release)(T*)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* object) : object_(object) {
    if (object_) paint_objects_detail::CountTaken();
  }
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }

  T* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Hands the object to a new owner outside this family (which releases it).
  T* Detach() {
    if (object_) paint_objects_detail::CountReleased();
    return std::exchange(object_, nullptr);
  }
  void Reset() {
    if (!object_) return;
    release(std::exchange(object_, nullptr));
    paint_objects_detail::CountReleased();
  }

 private:
  T* object_ = nullptr;
};

namespace paint_objects_detail {
inline void DeleteGraphics(Gdiplus::GpGraphics* g) { Gdiplus::DllExports::GdipDeleteGraphics(g); }
inline void DisposeImage(Gdiplus::GpImage* i) { Gdiplus::DllExports::GdipDisposeImage(i); }
inline void DeleteFontFamily(Gdiplus::GpFontFamily* f) { Gdiplus::DllExports::GdipDeleteFontFamily(f); }
inline void DeleteFont(Gdiplus::GpFont* f) { Gdiplus::DllExports::GdipDeleteFont(f); }
inline void DeleteBrush(Gdiplus::GpSolidFill* b) { Gdiplus::DllExports::GdipDeleteBrush(b); }
inline void DeleteTexture(Gdiplus::GpTexture* b) { Gdiplus::DllExports::GdipDeleteBrush(b); }
inline void DeletePath(Gdiplus::GpPath* p) { Gdiplus::DllExports::GdipDeletePath(p); }
inline void ReleaseStream(IStream* s) { s->Release(); }
inline void FreeGlobal(void* block) { GlobalFree(block); }
}  // namespace paint_objects_detail

using GdipGraphics = Owned<Gdiplus::GpGraphics, paint_objects_detail::DeleteGraphics>;
using GdipImage = Owned<Gdiplus::GpImage, paint_objects_detail::DisposeImage>;
using GdipFontFamily = Owned<Gdiplus::GpFontFamily, paint_objects_detail::DeleteFontFamily>;
using GdipFont = Owned<Gdiplus::GpFont, paint_objects_detail::DeleteFont>;
using GdipSolidBrush = Owned<Gdiplus::GpSolidFill, paint_objects_detail::DeleteBrush>;
using GdipTextureBrush = Owned<Gdiplus::GpTexture, paint_objects_detail::DeleteTexture>;
using GdipPath = Owned<Gdiplus::GpPath, paint_objects_detail::DeletePath>;
using StreamReference = Owned<IStream, paint_objects_detail::ReleaseStream>;  // one COM reference
using GlobalBlock = Owned<void, paint_objects_detail::FreeGlobal>;             // an HGLOBAL

// One WM_PAINT's BeginPaint and EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND window);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC Dc() const { return paint_.hdc; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};

}  // namespace droplet
