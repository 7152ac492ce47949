#pragma once
// Android's resource table (resources.arsc): its packages, their type flag chunks and types, each type
// with its configuration, and the entries found by resource id. The table keeps views into the
// bytes it was parsed from (which must outlive it) and reads an entry only when asked for, so that
// it costs little more than those bytes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apk/apk_error.h"
#include "apk/res_value.h"
#include "apk/resource_config.h"
#include "apk/string_pool.h"

namespace droplet {

struct ResourceType {
  std::uint8_t id = 0;
  ResourceConfig config;
  std::string_view chunk;
  std::uint32_t entryCount = 0;
  std::uint32_t entriesStart = 0;
  std::uint8_t flags = 0;
};

struct ResourcePackage {
  std::uint32_t id = 0;  // 0x7f for an app's own
  StringPool typeNames;
  StringPool keys;
  std::vector<std::uint32_t> typeEntryCounts;  // by type id - 1; 0 where no flags chunk was seen
  std::vector<ResourceType> types;
  std::vector<std::vector<std::size_t>> typesById;  // by type id - 1: where its configurations are in `types`
};

// One value of a resource in one configuration. A bag (style, array, plural) has no single value.
struct ResourceEntry {
  const ResourceConfig* config = nullptr;
  ResValue value;
  bool bag = false;
};

struct ResourceLimits {
  std::size_t maxPackages = 256;
  std::size_t maxTypes = 1000000;   // type chunks over all packages
  std::size_t maxConfigs = 1024;    // configurations of one type, which bounds the work of a lookup
  int maxReferenceHops = 32;        // references followed from one value to its end
};

class ResourceTable {
 public:
  StringPool strings;  // the global pool that String values index
  std::vector<ResourcePackage> packages;

  // Every configuration's value of resource `id` (0xPPTTEEEE), in the table's order; at most
  // ResourceLimits::maxConfigs of them.
  std::vector<ResourceEntry> Entries(std::uint32_t id) const;
};

struct ResourceTableResult {
  ApkError error = ApkError::None;  // BadResources or TooLarge when the bytes cannot be read
  ResourceTable table;
};

ResourceTableResult ParseResourceTable(std::string_view bytes, const ResourceLimits& limits = {});

// Picks one of a resource's entries (all of them non-bags), or returns -1 for none of them.
using EntryChooser = std::function<int(const std::vector<ResourceEntry>&)>;

struct Resolved {
  ApkError error = ApkError::None;  // BadResources for a loop or a chain beyond the limit
  std::optional<ResValue> value;    // nullopt when a reference leads to no entry
};

// Follows `value` through references, choosing among each resource's entries with `choose`, to a
// value that is not a reference.
Resolved Resolve(const ResourceTable& table, ResValue value, const EntryChooser& choose, int maxHops);

}  // namespace droplet
