#include "ui/win32/png_resource_win32.h"

#include <cstring>

#include "res/resource.h"

namespace droplet {

GdipImage LoadPngResource(HMODULE module) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_ROBOT_PNG), "PNG");
  if (!found) return {};
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return DecodeImageBytes(bytes, size);
}

GdipImage DecodeImageBytes(const void* bytes, std::size_t size) {
  if (size == 0) return {};

  // The decoder may read the stream for as long as the image lives, so it gets a copy of its own
  // in movable memory, which the stream frees on its last release.
  GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return {};
  void* copy = GlobalLock(block.Get());
  if (!copy) return {};
  std::memcpy(copy, bytes, size);
  GlobalUnlock(block.Get());

  IStream* rawStream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block.Get(), TRUE, &rawStream))) return {};
  block.Detach();  // the stream owns the block now
  StreamReference stream(rawStream);

  Gdiplus::GpImage* image = nullptr;
  if (Gdiplus::DllExports::GdipLoadImageFromStream(stream.Get(), &image) != Gdiplus::Ok) return {};
  return GdipImage(image);  // our reference to the stream goes; the image holds its own
}

}  // namespace droplet
