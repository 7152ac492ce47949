// Walks the chunks of a binary XML file once, keeping every element and attribute; any size, offset
// or index that reaches outside the file refuses it.
#include "apk/binary_xml.h"

#include <optional>

#include "apk/byte_view.h"
#include "apk/string_pool.h"

namespace droplet {
namespace {

using namespace apk_bytes;

constexpr std::uint16_t kXmlType = 0x0003, kStringPoolType = 0x0001, kResourceMapType = 0x0180;
constexpr std::uint16_t kStartNamespace = 0x0100, kEndNamespace = 0x0101, kStartElement = 0x0102,
                        kEndElement = 0x0103;
// Smallest sizes that keep the fixed-offset reads below inside the checked range: an attribute's
// last read is the U32 at offset 16, which ends at byte 20.
constexpr std::size_t kNodeHeaderSize = 16, kElementSize = 20, kAttributeSize = 20, kNamespaceSize = 8;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// Good for one Run, which moves the result out. Run cuts the file into chunks and Take dispatches
// them; StartElement pushes onto open_ and an end chunk pops it, which gives depth and parent. It
// keeps a reference to the limits and a view into the input, so both must outlive it.
class Parser {
 public:
  explicit Parser(const XmlLimits& limits) : limits_(limits) {}

  BinaryXmlResult Run(std::string_view bytes) {
    Chunk file;
    if (!ReadChunk(bytes, 0, file) || file.type != kXmlType) return Fail(ApkError::BadManifest);
    // Walks inside the outer chunk only; bytes after its stated size are ignored.
    for (std::size_t at = file.headerSize; at < file.bytes.size();) {
      Chunk chunk;
      if (!ReadChunk(file.bytes, at, chunk)) return Fail(ApkError::BadManifest);
      if (const ApkError error = Take(chunk); error != ApkError::None) return Fail(error);
      at += chunk.bytes.size();
    }
    // An element left open means a cut-off document. Refusing an empty one guarantees callers that
    // elements.front() exists after success.
    if (!open_.empty() || result_.xml.elements.empty()) return Fail(ApkError::BadManifest);
    return std::move(result_);
  }

 private:
  // Builds a fresh result, so elements gathered before the error are not handed out.
  BinaryXmlResult Fail(ApkError error) {
    BinaryXmlResult failed;
    failed.error = error;
    return failed;
  }

  // A string reference: kNone is the empty string; any other index must name a string.
  bool String(std::uint32_t index, std::string& out) const {
    if (index == kNone) {
      out.clear();
      return true;
    }
    std::optional<std::string> text = pool_.Get(index);
    if (!text) return false;
    out = std::move(*text);
    return true;
  }

  ApkError Take(const Chunk& chunk) {
    switch (chunk.type) {
      case kStringPoolType:
        // A second pool is refused, so a string index means the same string throughout the file.
        if (havePool_ || !pool_.Parse(chunk.bytes)) return ApkError::BadManifest;
        havePool_ = true;
        return ApkError::None;
      case kResourceMapType:
        // A view, not a copy. Attributes met before this chunk get no resource id.
        resourceMap_ = chunk.Body();
        return ApkError::None;
      case kStartNamespace:
      case kEndNamespace:
        return Namespace(chunk);
      case kStartElement:
        return StartElement(chunk);
      case kEndElement:
        // Closes the innermost open element; an end chunk with nothing open is refused, so back()
        // and pop_back() never meet an empty stack.
        if (chunk.headerSize < kNodeHeaderSize || open_.empty()) return ApkError::BadManifest;
        open_.pop_back();
        return ApkError::None;
      default:  // text, and kinds this reader has no use for
        return ApkError::None;
    }
  }

  ApkError Namespace(const Chunk& chunk) {
    if (chunk.headerSize < kNodeHeaderSize || !havePool_ || !Fits(chunk.bytes, chunk.headerSize, kNamespaceSize)) {
      return ApkError::BadManifest;
    }
    // Namespaces are collected as a flat list without scope, so their ends are checked for size
    // and then dropped.
    if (chunk.type == kEndNamespace) return ApkError::None;
    XmlNamespace ns;
    if (!String(U32(chunk.bytes, chunk.headerSize), ns.prefix) || !String(U32(chunk.bytes, chunk.headerSize + 4), ns.uri)) {
      return ApkError::BadManifest;
    }
    if (result_.xml.namespaces.size() >= limits_.maxElements) return ApkError::TooLarge;
    result_.xml.namespaces.push_back(std::move(ns));
    return ApkError::None;
  }

  ApkError StartElement(const Chunk& chunk) {
    const std::string_view c = chunk.bytes;
    const std::size_t ext = chunk.headerSize;
    if (ext < kNodeHeaderSize || !havePool_ || !Fits(c, ext, kElementSize)) return ApkError::BadManifest;
    if (open_.size() >= limits_.maxDepth || result_.xml.elements.size() >= limits_.maxElements) {
      return ApkError::TooLarge;
    }
    XmlElement element;
    if (!String(U32(c, ext), element.ns) || !String(U32(c, ext + 4), element.name)) return ApkError::BadManifest;
    // The attributes' start counts from the end of the header: with a header of 16 and a start of
    // 20, `first` is 36, and three attributes of stride 20 fill bytes 36 to 95. A stride above 20
    // is accepted and its extra bytes skipped. Both factors are 16-bit, so stride * count cannot
    // overflow even a 32-bit size_t.
    const std::size_t first = ext + U16(c, ext + 8), stride = U16(c, ext + 10), count = U16(c, ext + 12);
    if (count != 0 && (stride < kAttributeSize || !Fits(c, first, stride * count))) return ApkError::BadManifest;
    // Counted before `keep` is decided, so attributes that are dropped use up the limit too.
    attributes_ += count;
    if (attributes_ > limits_.maxAttributes) return ApkError::TooLarge;
    // open_.size() is this element's depth, as it is not pushed yet: a limit of 1 keeps the
    // attributes of the root and its children. For deeper elements the count and range are
    // checked, but the strings are not looked up.
    const bool keep = open_.size() <= limits_.attributeDepth;
    if (keep) element.attributes.reserve(count);
    for (std::size_t i = 0; i < count && keep; ++i) {
      const std::size_t a = first + i * stride;
      XmlAttribute attribute;
      const std::uint32_t nameIndex = U32(c, a + 4), raw = U32(c, a + 8);
      if (!String(U32(c, a), attribute.ns) || !String(nameIndex, attribute.name)) return ApkError::BadManifest;
      // The map runs parallel to the start of the string pool, four bytes per id: name index 2
      // reads bytes 8 to 11. Names past its end keep id 0.
      if (nameIndex < resourceMap_.size() / 4) attribute.resourceId = U32(resourceMap_, std::size_t{nameIndex} * 4);
      attribute.value.type = U8(c, a + 15);
      attribute.value.data = U32(c, a + 16);
      // A String value's data is itself a pool index. Other types use the raw text, which is empty
      // when its index is kNone.
      const std::uint32_t textIndex = attribute.value.type == ResValue::String ? attribute.value.data : raw;
      if (!String(textIndex, attribute.text)) return ApkError::BadManifest;
      element.attributes.push_back(std::move(attribute));
    }
    element.depth = open_.size();
    if (!open_.empty()) element.parent = open_.back();
    // Pushed before the element is appended, so size() is the index it is about to get. Indices
    // stay valid when the vector grows, where pointers would not.
    open_.push_back(result_.xml.elements.size());
    result_.xml.elements.push_back(std::move(element));
    return ApkError::None;
  }

  const XmlLimits& limits_;
  BinaryXmlResult result_;
  StringPool pool_;
  bool havePool_ = false;
  std::string_view resourceMap_;
  std::vector<std::size_t> open_;  // the elements not yet ended, outermost first
  std::size_t attributes_ = 0;
};

}  // namespace

BinaryXmlResult ParseBinaryXml(std::string_view bytes, const XmlLimits& limits) {
  return Parser(limits).Run(bytes);
}

// Ids are tried over all attributes first, so an id match wins even over an earlier name match.
// The pointer leads into `element` and lives no longer than its attributes.
const XmlAttribute* FindAndroidAttribute(const XmlElement& element, std::uint32_t id, std::string_view name) {
  for (const XmlAttribute& attribute : element.attributes) {
    // Zero marks an attribute without an id, so looking up id 0 must not match those.
    if (attribute.resourceId == id && id != 0) return &attribute;
  }
  for (const XmlAttribute& attribute : element.attributes) {
    // The name counts only for attributes without an id; one with a different id is a different
    // attribute, whatever its name.
    if (attribute.resourceId == 0 && attribute.ns == kAndroidNamespace && attribute.name == name) return &attribute;
  }
  return nullptr;
}

}  // namespace droplet
