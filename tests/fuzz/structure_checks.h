#pragma once
// The fuzz target's checks of the readers of structured input: zip archives, JSON, bundle layouts,
// the split chooser and adb's device-tracking frames. Each takes the input's text and aborts when
// what must always hold does not.
#include <cstddef>
#include <string_view>

namespace droplet::fuzz {

// The entries of an archive lie within it, their names stay inside the folder they would be
// extracted to, and an extracted entry has its recorded size.
void CheckZipReader(std::string_view bytes);

// Reading never fails hard, the nesting stays bounded, and what was read reads back the same.
void CheckJsonReader(std::string_view text);

// Text: entry names (one a line), NUL, an .xapk's manifest.json, NUL, a device's ABI list, NUL,
// its density. The layout names only entries of the archive, sends OBB files nowhere but below
// Android/obb/, and what is chosen for the device holds the base.
void CheckBundleLayout(std::string_view text);

// Text: split names (one a line), NUL, a device's ABI list, NUL, its density. The base and every
// split that is for no processor or screen are always chosen.
void CheckSplitChooser(std::string_view text, bool dashed);

// The same bytes give the same frames and end in the same state whether they come in one read or
// in reads cut where `cuts` says.
void CheckTrackFrames(std::string_view bytes, std::size_t cuts);

}  // namespace droplet::fuzz
