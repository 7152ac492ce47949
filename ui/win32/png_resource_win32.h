#pragma once
// The robot picture, decoded from the PNG resource that the program carries.
#include "ui/win32/paint_objects_win32.h"

namespace droplet {

// Decodes resource IDR_ROBOT_PNG (type "PNG") of `module`; empty when it is missing or cannot be
// decoded. The image keeps the stream over its own copy of the bytes, which goes with the image.
GdipImage LoadPngResource(HMODULE module);

}  // namespace droplet
