#pragma once
// Android's binary XML (a compiled AndroidManifest.xml or XML drawable): its string pool, the map
// from attribute names to resource ids, namespaces, and the elements with their typed attributes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apk/apk_error.h"
#include "apk/res_value.h"

namespace droplet {

inline constexpr std::string_view kAndroidNamespace = "http://schemas.android.com/apk/res/android";

struct XmlAttribute {
  std::string ns;                 // the namespace's URI; empty for none
  std::string name;               // may be empty: aapt2 strips the names of framework attributes
  std::uint32_t resourceId = 0;   // the attribute's id from the resource map; 0 when it has none
  ResValue value;
  std::string text;               // the string of a String value, else the raw text when kept
};

struct XmlElement {
  std::string ns;
  std::string name;
  std::size_t depth = 0;  // 0 for the root
  std::size_t parent = kNoParent;
  std::vector<XmlAttribute> attributes;
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);
};

struct XmlNamespace {
  std::string prefix;
  std::string uri;
};

struct BinaryXml {
  std::vector<XmlElement> elements;  // in document order
  std::vector<XmlNamespace> namespaces;
};

struct XmlLimits {
  std::size_t maxDepth = 256;
  std::size_t maxElements = 200000;
  std::size_t maxAttributes = 1000000;  // over all elements
  // Elements deeper than this are kept without their attributes (still checked): the manifest's
  // facts need only the root's children, and a large manifest's activities are most of its text.
  std::size_t attributeDepth = static_cast<std::size_t>(-1);
};

struct BinaryXmlResult {
  ApkError error = ApkError::None;  // BadManifest or TooLarge when the bytes cannot be read
  BinaryXml xml;
};

BinaryXmlResult ParseBinaryXml(std::string_view bytes, const XmlLimits& limits = {});

// The attribute with resource id `id` (how aapt2's files name framework attributes), else the one
// in the Android namespace named `name`; nullptr when there is neither.
const XmlAttribute* FindAndroidAttribute(const XmlElement& element, std::uint32_t id, std::string_view name);

}  // namespace droplet
