// Each step is bounded: a reference chain by the hop limit, the walk over references by keeping
// each resource's answer, a resource's configurations by the table's limit, and an adaptive icon
// by its first foreground and background.
#include "apk/apk_icon.h"

#include <map>
#include <string>

#include "apk/binary_xml.h"
#include "apk/resource_choice.h"

namespace droplet {
namespace {

constexpr std::uint32_t kDrawable = 0x01010199;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class IconChooser {
 public:
  IconChooser(const ResourceTable& table, const IconOptions& options, const IconEntryReader& read)
      : table_(table), options_(options), read_(read), densities_(DensityChooser(options.screenDensity)) {}

  // The icon that resource value `value` leads to, trying in turn: the best density's file (a PNG,
  // or an adaptive icon's layers where they are PNGs), then the best density among the PNGs.
  std::optional<ApkIcon> From(const ResValue& value) {
    std::string path;
    if (!value.IsReference() || !PathOf(value, path)) return std::nullopt;
    if (EndsWith(path, ".png")) return Plain(path);
    if (EndsWith(path, ".xml")) {
      if (std::optional<ApkIcon> icon = Adaptive(path); icon || failed()) return icon;
    }
    if (!BestPng(value, path)) return std::nullopt;
    return Plain(path);
  }

  ApkError error = ApkError::None;
  bool failed() const { return error != ApkError::None; }

 private:
  // The file name a value resolves to at the best density; false when it resolves to no string.
  bool PathOf(const ResValue& value, std::string& path) {
    if (failed()) return false;
    std::optional<ResValue> resolved = value;
    if (value.IsReference()) resolved = ResolveId(ReferencedId(value), 0);
    if (!resolved || resolved->type != ResValue::String) return false;
    path = table_.strings.Get(resolved->data).value_or(std::string());
    return !path.empty();
  }

  static std::uint32_t ReferencedId(const ResValue& value) {
    // A dynamic reference with no package names the app's own.
    return value.type == ResValue::DynamicReference && (value.data >> 24) == 0 ? value.data | 0x7F000000 : value.data;
  }

  // What resource `id` leads to at the best density. Each id's answer is kept, so that the table's
  // references are walked once each, however many configurations lead to them.
  std::optional<ResValue> ResolveId(std::uint32_t id, int depth) {
    if (id == 0) return std::nullopt;  // @null
    const auto [memo, added] = resolved_.try_emplace(id);
    if (!added) {
      if (memo->second.pending) error = ApkError::BadResources;  // a loop
      return memo->second.value;
    }
    if (depth >= options_.maxReferenceHops) {
      error = ApkError::BadResources;
      return std::nullopt;
    }
    std::vector<ResourceEntry> entries = table_.Entries(id);
    std::erase_if(entries, [](const ResourceEntry& entry) { return entry.bag; });
    const int chosen = entries.empty() ? -1 : densities_(entries);
    std::optional<ResValue> value;
    if (chosen >= 0) value = entries[static_cast<std::size_t>(chosen)].value;
    if (value && value->IsReference()) value = ResolveId(ReferencedId(*value), depth + 1);
    Memo& kept = memo->second;  // a std::map's elements stay where they are while it grows
    kept.pending = false;
    kept.value = failed() ? std::nullopt : value;
    return kept.value;
  }

  // The best density among the configurations of `value`'s resource whose file is a PNG.
  bool BestPng(const ResValue& value, std::string& path) {
    if (!value.IsReference()) return PathOf(value, path) && EndsWith(path, ".png");
    std::vector<ResourceEntry> pngs;
    std::vector<std::string> paths;
    for (const ResourceEntry& entry : table_.Entries(value.data)) {
      std::string file;
      if (!entry.bag && PathOf(entry.value, file) && EndsWith(file, ".png")) {
        pngs.push_back(entry);
        paths.push_back(std::move(file));
      }
    }
    const int chosen = pngs.empty() ? -1 : densities_(pngs);
    if (chosen < 0) return false;
    path = paths[static_cast<std::size_t>(chosen)];
    return true;
  }

  bool Read(const std::string& path, std::string& bytes) {
    IconEntry entry = read_(path);
    if (entry.error != ApkError::None) error = entry.error;
    if (entry.missing || failed()) return false;
    bytes = std::move(entry.bytes);
    return true;
  }

  std::optional<ApkIcon> Plain(const std::string& path) {
    ApkIcon icon;
    icon.image.path = path;
    if (!Read(path, icon.image.png)) return std::nullopt;
    return icon;
  }

  // An <adaptive-icon> with at least one layer that is a PNG.
  std::optional<ApkIcon> Adaptive(const std::string& path) {
    std::string bytes;
    if (!Read(path, bytes)) return std::nullopt;
    const BinaryXmlResult parsed = ParseBinaryXml(bytes, options_.xmlLimits);
    if (parsed.error != ApkError::None || parsed.xml.elements.front().name != "adaptive-icon") return std::nullopt;
    ApkIcon icon;
    icon.adaptive = true;
    bool seenForeground = false, seenBackground = false;
    for (const XmlElement& element : parsed.xml.elements) {
      if (element.depth != 1) continue;
      bool& seen = element.name == "foreground" ? seenForeground : seenBackground;
      if ((element.name != "foreground" && element.name != "background") || seen) continue;
      seen = true;
      ApkImage& layer = element.name == "foreground" ? icon.foreground : icon.background;
      const XmlAttribute* drawable = FindAndroidAttribute(element, kDrawable, "drawable");
      std::string file;
      if (drawable && element.name == "background") icon.backgroundColour = ColourOf(drawable->value);
      if (failed()) return std::nullopt;
      if (!drawable || !BestPng(drawable->value, file)) continue;
      if (&layer == &icon.background) icon.backgroundColour.reset();  // a PNG of its own
      if (Read(file, layer.png)) layer.path = file;
      if (failed()) return std::nullopt;
    }
    if (icon.foreground.path.empty() && icon.background.path.empty()) return std::nullopt;
    return icon;
  }

  // The colour a value is or leads to; an RGB colour is opaque.
  std::optional<std::uint32_t> ColourOf(const ResValue& value) {
    std::optional<ResValue> resolved = value;
    if (value.IsReference()) resolved = ResolveId(ReferencedId(value), 0);
    if (!resolved || !resolved->IsColor()) return std::nullopt;
    const bool opaque = resolved->type == ResValue::FirstColor + 1 || resolved->type == ResValue::LastColor;
    return opaque ? resolved->data | 0xFF000000u : resolved->data;
  }

  const ResourceTable& table_;
  const IconOptions& options_;
  const IconEntryReader& read_;
  EntryChooser densities_;
  struct Memo {
    bool pending = true;  // being resolved: meeting it again is a loop
    std::optional<ResValue> value;
  };
  std::map<std::uint32_t, Memo> resolved_;
};

}  // namespace

IconResult ChooseIcon(const ManifestFacts& manifest, const ResourceTable& table, const IconOptions& options,
                      const IconEntryReader& read) {
  IconResult result;
  IconChooser chooser(table, options, read);
  for (const std::optional<ManifestValue>& value : {manifest.icon, manifest.roundIcon}) {
    if (!value) continue;
    result.icon = chooser.From(value->value);
    if (chooser.failed()) return {chooser.error, std::nullopt};
    if (result.icon) break;
  }
  return result;
}

}  // namespace droplet
