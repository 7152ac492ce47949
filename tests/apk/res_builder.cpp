/*
 * Writes integers in little-endian order into strings and joins them into nested chunks.
 * XmlBuilder and TableBuilder only record what they are given, and their Bytes() methods lay it
 * all out. Inner parts are finished first and then wrapped by Chunk, because a chunk's header
 * holds its total size. Strings are referred to by pool index, so a pool may grow at its end but
 * must not be reordered once an index is in use.
 */
#include "tests/apk/res_builder.h"

#include <algorithm>
#include <map>

namespace droplet::test {

void PutU16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

// Overwrites a field in a finished chunk without moving what follows. Four bytes must remain from
// `at`: with fewer the string grows, and an `at` past the end throws std::out_of_range.
void SetU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::string field;
  PutU32(field, value);
  bytes.replace(at, 4, field);
}

namespace {

// `headerRest` holds the header fields after the common eight bytes (type, header size, total
// size). Both sizes include those eight, so 20 bytes of `headerRest` give a header size of 28.
std::string Chunk(std::uint16_t type, const std::string& headerRest, const std::string& body) {
  std::string out;
  PutU16(out, type);
  PutU16(out, static_cast<std::uint16_t>(8 + headerRest.size()));
  PutU32(out, static_cast<std::uint32_t>(8 + headerRest.size() + body.size()));
  return out + headerRest + body;
}

// Decodes without validating: a byte below 0xC0 stands for itself, and a sequence cut off by the
// end of the text yields the bits read so far.
std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t code = c;
    std::size_t length = 1;
    if (c >= 0xF0) code = c & 0x07, length = 4;
    else if (c >= 0xE0) code = c & 0x0F, length = 3;
    else if (c >= 0xC0) code = c & 0x1F, length = 2;
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    i += length;
    // Codes beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D and
    // 0xDE00. The pool's length fields count such a character as two units.
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

// Lengths up to 0x7F take one byte; longer ones put their high bits first, marked by 0x80, so 300
// (0x12C) becomes 0x81 0x2C. Two bytes can hold at most 0x7FFF.
void PutLength8(std::string& out, std::size_t length) {
  if (length > 0x7F) out += static_cast<char>(0x80 | length >> 8);
  out += static_cast<char>(length & 0xFF);
}

}  // namespace

std::string StringPoolChunk(const std::vector<std::string>& strings, bool utf8) {
  std::string offsets, data;
  for (const std::string& s : strings) {
    PutU32(offsets, static_cast<std::uint32_t>(data.size()));
    if (utf8) {
      // A UTF-8 entry carries two lengths, UTF-16 units and then bytes: a two-byte "é" starts with
      // 1, 2.
      PutLength8(data, Utf16(s).size());
      PutLength8(data, s.size());
      data += s;
      data += '\0';
    } else {
      const std::u16string units = Utf16(s);
      // The same scheme in 16-bit units: 40000 (0x9C40) is written as 0x8000, 0x9C40.
      if (units.size() > 0x7FFF) {
        PutU16(data, static_cast<std::uint16_t>(0x8000 | units.size() >> 16));
      }
      PutU16(data, static_cast<std::uint16_t>(units.size() & 0xFFFF));
      for (char16_t u : units) PutU16(data, static_cast<std::uint16_t>(u));
      PutU16(data, 0);
    }
  }
  while (data.size() % 4 != 0) data += '\0';
  std::string header;
  PutU32(header, static_cast<std::uint32_t>(strings.size()));
  PutU32(header, 0);
  PutU32(header, utf8 ? 0x100 : 0);
  // Where the string data starts, from the start of the chunk: two strings have 8 bytes of
  // offsets, so 36. The offsets themselves count from this point.
  PutU32(header, static_cast<std::uint32_t>(28 + offsets.size()));
  PutU32(header, 0);
  return Chunk(0x0001, header, offsets + data);
}

XmlBuilder& XmlBuilder::Namespace(const std::string& prefix, const std::string& uri) {
  events_.push_back({0, prefix, uri, {}});
  return *this;
}

XmlBuilder& XmlBuilder::Start(const std::string& name, std::vector<XmlAttr> attributes) {
  events_.push_back({1, name, {}, std::move(attributes)});
  return *this;
}

XmlBuilder& XmlBuilder::End() {
  events_.push_back({2, {}, {}, {}});
  return *this;
}

std::string XmlBuilder::Bytes() const {
  // Names with resource ids come first in the pool, as the resource map requires.
  std::vector<std::string> strings;
  std::vector<std::uint32_t> ids;
  std::map<std::string, std::uint32_t> index;
  const auto add = [&](const std::string& s) {
    const auto [it, added] = index.emplace(s, static_cast<std::uint32_t>(strings.size()));
    if (added) strings.push_back(s);
    return it->second;
  };
  for (const Event& event : events_) {
    for (const XmlAttr& attr : event.attributes) {
      if (attr.resourceId == 0) continue;
      // A stripped name is empty; each id still needs a pool slot of its own.
      const std::string name = stripNames_ ? std::string() : attr.name;
      // Pushed directly, past `index`, so that slot i always belongs to ids[i], even when names
      // repeat or are stripped. A later add() of the same text gets a separate slot behind these.
      strings.push_back(name);
      ids.push_back(attr.resourceId);
    }
  }
  std::map<std::uint32_t, std::uint32_t> idSlot;
  // emplace keeps the first slot when several attributes share an id.
  for (std::size_t i = 0; i < ids.size(); ++i) idSlot.emplace(ids[i], static_cast<std::uint32_t>(i));
  const auto ref = [&](const std::string& s) { return s.empty() ? 0xFFFFFFFFu : add(s); };
  std::string body;
  for (const Event& event : events_) {
    std::string node;
    PutU32(node, 1);  // line
    PutU32(node, 0xFFFFFFFF);
    std::string ext;
    if (event.kind == 0) {
      PutU32(ext, ref(event.a));
      PutU32(ext, ref(event.b));
      body += Chunk(0x0100, node, ext);
    } else if (event.kind == 1) {
      PutU32(ext, 0xFFFFFFFF);
      PutU32(ext, ref(event.a));
      // The attributes start 20 bytes into `ext`, right after these fields, and each takes 20
      // bytes: three indexes and an 8-byte value.
      PutU16(ext, 20);
      PutU16(ext, 20);
      PutU16(ext, static_cast<std::uint16_t>(event.attributes.size()));
      PutU16(ext, 0), PutU16(ext, 0), PutU16(ext, 0);
      for (const XmlAttr& attr : event.attributes) {
        PutU32(ext, ref(attr.ns));
        PutU32(ext, attr.resourceId ? idSlot.at(attr.resourceId) : ref(attr.name));
        const bool isString = attr.value.type == ResValue::String;
        PutU32(ext, isString ? ref(attr.text) : 0xFFFFFFFF);
        PutU16(ext, 8);
        ext += '\0';
        ext += static_cast<char>(attr.value.type);
        PutU32(ext, isString ? ref(attr.text) : attr.value.data);
      }
      body += Chunk(0x0102, node, ext);
    } else {
      PutU32(ext, 0xFFFFFFFF);
      PutU32(ext, 0xFFFFFFFF);
      body += Chunk(0x0103, node, ext);
    }
  }
  std::string map;
  for (std::uint32_t id : ids) PutU32(map, id);
  // The pool can be written only now, because ref() was still adding strings while the body was
  // built, although the pool precedes the body in the file.
  const std::string pool = StringPoolChunk(strings, utf8_);
  const std::string resourceMap = ids.empty() ? std::string() : Chunk(0x0180, "", map);
  return Chunk(0x0003, "", pool + resourceMap + body);
}

XmlAttr AndroidAttr(const std::string& name, std::uint32_t id, ResValue value, const std::string& text) {
  return {"http://schemas.android.com/apk/res/android", name, id, value, text};
}

XmlAttr AndroidString(const std::string& name, std::uint32_t id, const std::string& text) {
  return AndroidAttr(name, id, {ResValue::String, 0}, text);
}

// With no resource id, the name stays in the pool even when the builder strips names.
XmlAttr PlainString(const std::string& name, const std::string& text) {
  return {"", name, 0, {ResValue::String, 0}, text};
}

std::uint32_t TableBuilder::String(const std::string& text) {
  // Equal texts are not merged, so each call returns a new index, which is also the string's slot
  // in the global pool.
  strings_.push_back(text);
  return static_cast<std::uint32_t>(strings_.size() - 1);
}

TableBuilder& TableBuilder::Type(TableType type) {
  types_.push_back(std::move(type));
  return *this;
}

std::string TableBuilder::Bytes(std::uint32_t packageId) const {
  const std::vector<std::string> typeNames = {"attr", "drawable", "string", "mipmap", "integer"};
  std::size_t keyCount = 0;
  for (const TableType& type : types_) keyCount = std::max(keyCount, type.entries.size());
  std::vector<std::string> keys;
  // All types share these keys: entry i of any type is named by key i, so the type with the most
  // entries sets the count.
  for (std::size_t i = 0; i < keyCount; ++i) keys.push_back("k" + std::to_string(i));

  std::string chunks;
  for (std::uint8_t id = 1; id <= typeNames.size(); ++id) {
    std::size_t count = 0;
    // One spec chunk covers all configurations of a type, so it needs the largest entry count
    // among them: 3 and 5 entries give 5 flag words.
    for (const TableType& type : types_) {
      if (type.id == id) count = std::max(count, type.entries.size());
    }
    if (count == 0) continue;
    std::string header;
    header += static_cast<char>(id);
    header += '\0';
    PutU16(header, 0);
    PutU32(header, static_cast<std::uint32_t>(count));
    chunks += Chunk(0x0202, header, std::string(count * 4, '\0'));
  }
  for (const TableType& type : types_) {
    std::string config(64, '\0');
    SetU32(config, 0, 64);
    for (std::size_t i = 0; i < type.config.language.size() && i < 2; ++i) config[8 + i] = type.config.language[i];
    for (std::size_t i = 0; i < type.config.country.size() && i < 2; ++i) config[10 + i] = type.config.country[i];
    config[14] = static_cast<char>(type.config.density & 0xFF);
    config[15] = static_cast<char>(type.config.density >> 8);
    config[24] = static_cast<char>(type.config.sdk & 0xFF);
    config[25] = static_cast<char>(type.config.sdk >> 8);
    if (type.config.night) config[29] = 0x20;
    std::string offsets, entries;
    for (std::size_t i = 0; i < type.entries.size(); ++i) {
      // A missing entry keeps its place in the offsets, so later entries keep their ids. Null
      // followed by two values gives the offsets 0xFFFFFFFF, 0, 16.
      if (type.entries[i].type == ResValue::Null) {
        PutU32(offsets, 0xFFFFFFFF);
        continue;
      }
      PutU32(offsets, static_cast<std::uint32_t>(entries.size()));
      PutU16(entries, 8);
      PutU16(entries, 0);
      PutU32(entries, static_cast<std::uint32_t>(i));
      PutU16(entries, 8);
      entries += '\0';
      entries += static_cast<char>(type.entries[i].type);
      PutU32(entries, type.entries[i].data);
    }
    std::string header;
    header += static_cast<char>(type.id);
    header += '\0';
    PutU16(header, 0);
    PutU32(header, static_cast<std::uint32_t>(type.entries.size()));
    // Start of the entries within the chunk: three entries give 8 + 12 + 64 + 12 = 96.
    PutU32(header, static_cast<std::uint32_t>(8 + 12 + config.size() + offsets.size()));
    header += config;
    chunks += Chunk(0x0201, header, offsets + entries);
  }
  const std::string typePool = StringPoolChunk(typeNames, false), keyPool = StringPoolChunk(keys, true);
  std::string header;
  PutU32(header, packageId);
  header += std::string(256, '\0');  // the name, UTF-16
  // 8 bytes of chunk header, 4 of id, 256 of name and five 4-byte fields. The type pool follows at
  // once, so this is also its offset.
  const std::uint32_t headerSize = 288;
  PutU32(header, headerSize);
  PutU32(header, 0);
  PutU32(header, static_cast<std::uint32_t>(headerSize + typePool.size()));
  PutU32(header, 0);
  PutU32(header, 0);
  const std::string package = Chunk(0x0200, header, typePool + keyPool + chunks);
  std::string tableHeader;
  PutU32(tableHeader, 1);
  return Chunk(0x0002, tableHeader, StringPoolChunk(strings_, true) + package);
}

}  // namespace droplet::test
