#include "apk/apk_icon.h"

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
  // or an adaptive icon's PNG layers), then the best density among those that are PNGs.
  std::optional<ApkIcon> From(const ResValue& value) {
    std::string path;
    if (!value.IsReference() || !PathOf(value, densities_, path)) return std::nullopt;
    if (EndsWith(path, ".png")) return Plain(path);
    if (EndsWith(path, ".xml")) {
      if (std::optional<ApkIcon> icon = Adaptive(path); icon || failed()) return icon;
    }
    // Another density: the best of the configurations whose file is a PNG.
    const auto pngs = [this](const std::vector<ResourceEntry>& entries) {
      std::vector<ResourceEntry> kept;
      std::vector<int> index;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string file;
        if (PathOf(entries[i].value, densities_, file) && EndsWith(file, ".png")) {
          kept.push_back(entries[i]);
          index.push_back(static_cast<int>(i));
        }
      }
      const int chosen = kept.empty() ? -1 : densities_(kept);
      return chosen < 0 ? -1 : index[static_cast<std::size_t>(chosen)];
    };
    if (!PathOf(value, pngs, path) || !EndsWith(path, ".png")) return std::nullopt;
    return Plain(path);
  }

  ApkError error = ApkError::None;
  bool failed() const { return error != ApkError::None; }

 private:
  // The file name a value resolves to; false when it resolves to no string (or fails).
  bool PathOf(const ResValue& value, const EntryChooser& choose, std::string& path) {
    if (failed()) return false;
    const Resolved resolved = Resolve(table_, value, choose, options_.maxReferenceHops);
    if (resolved.error != ApkError::None) error = resolved.error;
    if (!resolved.value || resolved.value->type != ResValue::String) return false;
    path = table_.strings.Get(resolved.value->data).value_or(std::string());
    return !path.empty();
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
    for (const XmlElement& element : parsed.xml.elements) {
      ApkImage* layer = element.depth != 1              ? nullptr
                        : element.name == "foreground" ? &icon.foreground
                        : element.name == "background" ? &icon.background
                                                       : nullptr;
      const XmlAttribute* drawable = layer ? FindAndroidAttribute(element, kDrawable, "drawable") : nullptr;
      std::string file;
      if (!drawable || !PathOf(drawable->value, densities_, file) || !EndsWith(file, ".png")) continue;
      if (!Read(file, layer->png)) {
        if (failed()) return std::nullopt;
        continue;
      }
      layer->path = file;
    }
    if (icon.foreground.path.empty() && icon.background.path.empty()) return std::nullopt;
    return icon;
  }

  const ResourceTable& table_;
  const IconOptions& options_;
  const IconEntryReader& read_;
  EntryChooser densities_;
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
