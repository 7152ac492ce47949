/*
 * Turns parsed manifest XML into facts in two passes. ReadManifest picks values from the root and
 * its direct children and keeps them unresolved, so it needs no resource table. ResolveManifest
 * then follows the references among them through a table and writes plain strings and numbers into
 * ApkFacts, leaving the icon values for the caller. An attribute that is absent, or a reference
 * that leads to nothing, is no error: the output keeps the value it had before.
 */
#include "apk/apk_manifest.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "apk/resource_choice.h"

namespace droplet {
namespace {

// The framework's attribute ids, by which aapt2's manifests name them.
constexpr std::uint32_t kLabel = 0x01010001, kIcon = 0x01010002, kName = 0x01010003, kMinSdk = 0x0101020c,
                        kVersionCode = 0x0101021b, kVersionName = 0x0101021c, kTargetSdk = 0x01010270,
                        kRoundIcon = 0x0101052c;

// Copies the value and its text, so the facts outlive the parsed XML. Nullopt keeps "not stated"
// apart from a stated zero or empty string.
std::optional<ManifestValue> Value(const XmlElement& element, std::uint32_t id, std::string_view name) {
  const XmlAttribute* attribute = FindAndroidAttribute(element, id, name);
  if (!attribute) return std::nullopt;
  return ManifestValue{attribute->value, attribute->text};
}

// A value's string: its literal, or the table's string it resolves to.
ApkError Text(const std::optional<ManifestValue>& value, const ResourceTable& table, const EntryChooser& choose,
              int maxHops, std::string& out) {
  if (!value) return ApkError::None;
  if (!value->value.IsReference()) {
    out = value->text;
    return ApkError::None;
  }
  const Resolved resolved = Resolve(table, value->value, choose, maxHops);
  if (resolved.error != ApkError::None) return resolved.error;
  // A reference that ends at something other than a string leaves `out` untouched and still counts
  // as success.
  if (resolved.value && resolved.value->type == ResValue::String) {
    out = table.strings.Get(resolved.value->data).value_or(std::string());
  }
  return ApkError::None;
}

// A value's number: an integer, a string of digits, or what a reference resolves to.
ApkError Number(const std::optional<ManifestValue>& value, const ResourceTable& table, int maxHops,
                std::uint32_t& out) {
  if (!value) return ApkError::None;
  const Resolved resolved = Resolve(table, value->value, DefaultChooser(), maxHops);
  if (resolved.error != ApkError::None) return resolved.error;
  if (!resolved.value) return ApkError::None;
  if (resolved.value->IsInteger()) {
    out = resolved.value->data;
    return ApkError::None;
  }
  std::string text = value->text;
  // For a reference, the attribute's own text is not the number; the digits are in the string it
  // resolved to.
  if (value->value.IsReference() && resolved.value->type == ResValue::String) {
    text = table.strings.Get(resolved.value->data).value_or(std::string());
  }
  // Parses leading decimal digits: "34" gives 34, while a text that starts with a letter, or a
  // number beyond 32 bits, leaves `out` unchanged.
  std::from_chars(text.data(), text.data() + text.size(), out);  // a codename leaves it as it was
  return ApkError::None;
}

}  // namespace

ManifestResult ReadManifest(const BinaryXml& xml) {
  ManifestResult result;
  // The emptiness test must come first, as front() on an empty vector is undefined. Elements are
  // in document order, so the first is the root.
  if (xml.elements.empty() || xml.elements.front().name != "manifest") {
    result.error = ApkError::BadManifest;
    return result;
  }
  const XmlElement& root = xml.elements.front();
  ManifestFacts& facts = result.facts;
  for (const XmlAttribute& attribute : root.attributes) {
    if (attribute.name == "package" && attribute.ns.empty()) facts.package = attribute.text;
  }
  if (facts.package.empty()) {
    result.error = ApkError::BadManifest;
    return result;
  }
  facts.versionCode = Value(root, kVersionCode, "versionCode");
  facts.versionName = Value(root, kVersionName, "versionName");
  for (const XmlElement& element : xml.elements) {
    // Direct children only. The reader parses manifests with attributeDepth 1, so deeper elements
    // arrive without attributes; reading facts from them would need that limit raised too.
    if (element.depth != 1 || !element.ns.empty()) continue;
    if (element.name == "uses-sdk") {
      // The first uses-sdk that states a level wins, for each level separately. An application
      // element, by contrast, overwrites all three of its values.
      if (!facts.minSdk) facts.minSdk = Value(element, kMinSdk, "minSdkVersion");
      if (!facts.targetSdk) facts.targetSdk = Value(element, kTargetSdk, "targetSdkVersion");
    } else if (element.name == "uses-permission" || element.name == "uses-permission-sdk-23") {
      if (const XmlAttribute* name = FindAndroidAttribute(element, kName, "name"); name && !name->text.empty()) {
        facts.permissions.push_back(name->text);
      }
    } else if (element.name == "application") {
      facts.label = Value(element, kLabel, "label");
      facts.icon = Value(element, kIcon, "icon");
      facts.roundIcon = Value(element, kRoundIcon, "roundIcon");
    }
  }
  return result;
}

ApkError ResolveManifest(const ManifestFacts& manifest, const ResourceTable& table, int maxHops, ApkFacts& facts) {
  facts.package = manifest.package;
  facts.permissions = manifest.permissions;
  std::uint32_t minSdk = 0, targetSdk = 0;
  // The braced list runs all five calls, in order, before the loop tests the first result. A
  // failure in versionCode therefore does not stop the label from being resolved, the earliest
  // error in the list is the one returned, and `facts` may be partly filled by then.
  for (const ApkError error :
       {Number(manifest.versionCode, table, maxHops, facts.versionCode),
        Text(manifest.versionName, table, DefaultChooser(), maxHops, facts.versionName),
        Number(manifest.minSdk, table, maxHops, minSdk), Number(manifest.targetSdk, table, maxHops, targetSdk),
        Text(manifest.label, table, ChineseLocaleChooser(), maxHops, facts.label)}) {
    if (error != ApkError::None) return error;
  }
  // Clamped before the cast, since the facts hold int: 0xFFFFFFFF becomes 2147483647 rather than a
  // negative level.
  facts.minSdk = static_cast<int>(std::min<std::uint32_t>(minSdk, INT_MAX));
  facts.targetSdk = static_cast<int>(std::min<std::uint32_t>(targetSdk, INT_MAX));
  return ApkError::None;
}

}  // namespace droplet
