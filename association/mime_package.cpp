/*
 * Builds two texts from kBundleMimeTypes, the shared-mime-info XML and the readable list of
 * extensions, so a row added to that table reaches both.
 */
#include "association/mime_package.h"

namespace droplet {

std::string BundleMimePackageXml() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const BundleMimeType& kind : kBundleMimeTypes) {
    // The table's texts go in unescaped, so a row must not contain characters such as & or <.
    xml += "  <mime-type type=\"" + std::string(kind.type) + "\">\n";
    xml += "    <comment>" + std::string(kind.comment) + "</comment>\n";
    xml += "    <comment xml:lang=\"zh_CN\">" + std::string(kind.commentZh) + "</comment>\n";
    xml += "    <sub-class-of type=\"application/zip\"/>\n";
    xml += "    <glob pattern=\"*" + std::string(kind.extension) + "\"/>\n";
    xml += "  </mime-type>\n";
  }
  return xml + "</mime-info>\n";
}

std::string BundleExtensionList() {
  std::string list;
  for (const BundleMimeType& kind : kBundleMimeTypes) {
    // Skipped before the first item.
    if (!list.empty()) list += "、";
    list += kind.extension;
  }
  return list;
}

}  // namespace droplet
