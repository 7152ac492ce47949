#pragma once
// Builds binary XML and resource tables in memory for tests, byte by byte as aapt and aapt2 lay
// them out, so that a test can also break them at a known place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apk/res_value.h"

namespace droplet::test {

// UTF-8 text whatever the build's execution character set (the Windows build's is GBK).
inline std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

void PutU16(std::string& out, std::uint16_t value);
void PutU32(std::string& out, std::uint32_t value);
void SetU32(std::string& bytes, std::size_t at, std::uint32_t value);

// A string pool chunk of `strings`, UTF-8 or UTF-16.
std::string StringPoolChunk(const std::vector<std::string>& strings, bool utf8);

struct XmlAttr {
  std::string ns;
  std::string name;
  std::uint32_t resourceId = 0;  // listed in the resource map when not 0
  ResValue value;                // for a String value, `text` is its string
  std::string text;
};

class XmlBuilder {
 public:
  explicit XmlBuilder(bool utf8 = false, bool stripNames = false) : utf8_(utf8), stripNames_(stripNames) {}
  XmlBuilder& Namespace(const std::string& prefix, const std::string& uri);
  XmlBuilder& Start(const std::string& name, std::vector<XmlAttr> attributes = {});
  XmlBuilder& End();
  std::string Bytes() const;

 private:
  struct Event {
    int kind;  // 0 namespace, 1 start, 2 end
    std::string a, b;
    std::vector<XmlAttr> attributes;
  };
  bool utf8_, stripNames_;
  std::vector<Event> events_;
};

XmlAttr AndroidAttr(const std::string& name, std::uint32_t id, ResValue value, const std::string& text = {});
XmlAttr AndroidString(const std::string& name, std::uint32_t id, const std::string& text);
XmlAttr PlainString(const std::string& name, const std::string& text);

struct TableConfig {
  std::string language, country;
  std::uint16_t density = 0;
  std::uint16_t sdk = 0;
  bool night = false;  // a qualifier the reader does not choose by
};

struct TableType {
  std::uint8_t id = 0;  // 1 attr, 2 drawable, 3 string, 4 mipmap, 5 integer in the builder's type names
  TableConfig config;
  std::vector<ResValue> entries;  // Null type for no entry in this configuration
};

class TableBuilder {
 public:
  // A string of the global pool, for String values.
  std::uint32_t String(const std::string& text);
  TableBuilder& Type(TableType type);
  std::string Bytes(std::uint32_t packageId = 0x7f) const;

 private:
  std::vector<std::string> strings_;
  std::vector<TableType> types_;
};

inline constexpr std::uint8_t kDrawableType = 2, kStringType = 3, kMipmapType = 4, kIntegerType = 5;
inline std::uint32_t ResId(std::uint8_t type, std::uint16_t entry) { return 0x7f000000u | type << 16 | entry; }
inline ResValue Ref(std::uint32_t id) { return {ResValue::Reference, id}; }
inline ResValue Str(std::uint32_t index) { return {ResValue::String, index}; }
inline ResValue Int(std::uint32_t value) { return {ResValue::IntDec, value}; }

}  // namespace droplet::test
