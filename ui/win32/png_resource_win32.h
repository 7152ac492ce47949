#pragma once
// PNG bytes decoded by GDI+: the robot picture from the PNG resource that the program carries, or
// any other.
#include <cstddef>

#include "ui/win32/paint_objects_win32.h"

namespace droplet {

// Decodes `size` bytes of PNG (or another format GDI+ reads); empty when they cannot be decoded.
// The image keeps the stream over its own copy of the bytes, which goes with the image.
GdipImage DecodeImageBytes(const void* bytes, std::size_t size);

// Decodes resource IDR_ROBOT_PNG (type "PNG") of `module`; empty when it is missing or cannot be
// decoded. The image keeps the stream over its own copy of the bytes, which goes with the image.
GdipImage LoadPngResource(HMODULE module);

}  // namespace droplet
