#pragma once
// Files that a second start of Droplet hands to the window already open (a file manager opening an
// APK while Droplet runs), and the messages that carry them. A message is checked whole before any
// path of it is used: one fault refuses it all. The paths it brings are then checked by the window
// as dropped ones are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

inline constexpr std::size_t kMaxHandedFiles = 1000;
inline constexpr std::size_t kMaxHandoverBytes = 1 << 20;  // the whole message

enum class HandoverFault {
  None,
  WrongMagic,    // not a message of ours
  TooBig,        // more than kMaxHandoverBytes
  TooManyFiles,  // more than kMaxHandedFiles
  Malformed,     // lengths that do not add up, bytes after the last path, an odd UTF-16 size
  NoTerminator,  // a UTF-16 path without its NUL
  BadPath,       // an empty or relative path, or a NUL inside one
};

// ---- Linux: a local socket's stream ----
// "DROPLET1", the number of paths (4 bytes, little-endian), then each path as its length (4 bytes)
// and its bytes (UTF-8 as the file system gives them). No paths: the window only comes forward.
// The running window answers one byte, kHandoverTaken or kHandoverRefused.
inline constexpr std::string_view kHandoverMagic = "DROPLET1";
inline constexpr char kHandoverTaken = '\x06';
inline constexpr char kHandoverRefused = '\x15';

// The message for `paths`; empty when it would break the bounds above (the caller starts a window
// of its own then).
std::string HandoverMessage(const std::vector<std::string>& paths);

struct HandoverReading {
  bool complete = false;  // false and no fault: more bytes are to come
  HandoverFault fault = HandoverFault::None;
  std::vector<std::string> paths;
};

// Reads what has arrived so far of one message.
HandoverReading ReadHandover(std::string_view received);

// ---- Windows: WM_COPYDATA ----
// dwData kWideHandoverMagic; lpData the UTF-16 paths, each ending in a NUL; no data: the window only
// comes forward.
inline constexpr std::uintptr_t kWideHandoverMagic = 0x504F5244;  // "DROP"

std::u16string WideHandoverMessage(const std::vector<std::u16string>& paths);

struct WideHandoverReading {
  HandoverFault fault = HandoverFault::None;
  std::vector<std::u16string> paths;
};

// Reads the message's parts as the window received them (`data` may be null when `bytes` is 0).
WideHandoverReading ReadWideHandover(std::uintptr_t magic, const void* data, std::size_t bytes);

}  // namespace droplet
