#pragma once
// The facts an AndroidManifest.xml states, and their values once its references are followed
// into the resource table.
#include <optional>
#include <string>
#include <vector>

#include "apk/apk_error.h"
#include "apk/apk_facts.h"
#include "apk/binary_xml.h"
#include "apk/res_value.h"
#include "apk/resource_table.h"

namespace droplet {

// An attribute's value as the manifest states it: a literal or a reference into the resources.
struct ManifestValue {
  ResValue value;
  std::string text;  // the literal string, for String values
};

struct ManifestFacts {
  std::string package;
  std::optional<ManifestValue> versionCode, versionName, minSdk, targetSdk, label, icon, roundIcon;
  std::vector<std::string> permissions;
};

struct ManifestResult {
  ApkError error = ApkError::None;  // BadManifest when the root is no <manifest> with a package
  ManifestFacts facts;
};

ManifestResult ReadManifest(const BinaryXml& xml);

// Fills `facts`' package, version, SDK levels, label and permissions (not the icon) from the
// manifest's values, following references into `table` at most `maxHops` deep; BadResources when
// a reference never ends.
ApkError ResolveManifest(const ManifestFacts& manifest, const ResourceTable& table, int maxHops, ApkFacts& facts);

}  // namespace droplet
