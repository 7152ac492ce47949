/*
 * Builds and parses the two forms of handover message: a byte stream with counted lengths, and a
 * block of UTF-16 paths each ended by a NUL. The builders apply the same limits and path rules as
 * the readers, and give an empty message rather than a partial one. The stream reader keeps no
 * state between calls: it is given all the bytes so far and parses them again from the first,
 * until it reports completion or a fault.
 */
#include "ui/handed_files.h"

#include <cstring>

namespace droplet {
namespace {

constexpr std::size_t kWordBytes = 4;

void PutWord(std::string& out, std::size_t value) {
  // Low byte first whatever the machine's own order: 258 goes out as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::size_t WordAt(std::string_view bytes, std::size_t at) {
  std::size_t value = 0;
  // Without the unsigned cast a byte of 0x80 or more could be sign-extended over the higher ones.
  // The caller must have checked that four bytes exist from `at`.
  for (int i = 0; i < 4; ++i) value |= static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

bool IsAbsoluteWide(const std::u16string& path) {
  // The separator is required: "C:name" is relative to the drive's current folder.
  const bool drive = path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
                     path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
  const bool unc = path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\';
  return drive || unc;
}

HandoverReading Fault(HandoverFault fault) { return {false, fault, {}}; }

}  // namespace

std::string HandoverMessage(const std::vector<std::string>& paths) {
  if (paths.size() > kMaxHandedFiles) return {};
  std::string message(kHandoverMagic);
  PutWord(message, paths.size());
  for (const std::string& path : paths) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return {};
    PutWord(message, path.size());
    message += path;
    if (message.size() > kMaxHandoverBytes) return {};
  }
  return message;
}

HandoverReading ReadHandover(std::string_view received) {
  const std::size_t magicBytes = kHandoverMagic.size();
  // Both sides are cut to the shorter length, so "DROP" passes as a beginning while "DROX" is
  // refused at its fourth byte.
  if (received.substr(0, magicBytes) != kHandoverMagic.substr(0, received.size())) return Fault(HandoverFault::WrongMagic);
  if (received.size() > kMaxHandoverBytes) return Fault(HandoverFault::TooBig);
  if (received.size() < magicBytes + kWordBytes) return {};
  const std::size_t count = WordAt(received, magicBytes);
  if (count > kMaxHandedFiles) return Fault(HandoverFault::TooManyFiles);
  HandoverReading reading;
  std::size_t at = magicBytes + kWordBytes;
  for (std::size_t i = 0; i < count; ++i) {
    if (received.size() < at + kWordBytes) return {};
    const std::size_t length = WordAt(received, at);
    at += kWordBytes;
    // Tested before waiting for the bytes, so an impossible length is refused at once; it also
    // keeps `at + length` small enough not to overflow.
    if (length > kMaxHandoverBytes) return Fault(HandoverFault::TooBig);
    // Drops the paths read so far; the next call with more bytes finds them again.
    if (received.size() < at + length) return {};
    std::string path(received.substr(at, length));
    at += length;
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return Fault(HandoverFault::BadPath);
    reading.paths.push_back(std::move(path));
  }
  if (received.size() != at) return Fault(HandoverFault::Malformed);
  reading.complete = true;
  return reading;
}

std::u16string WideHandoverMessage(const std::vector<std::u16string>& paths) {
  if (paths.size() > kMaxHandedFiles) return {};
  std::u16string message;
  for (const std::u16string& path : paths) {
    if (!IsAbsoluteWide(path) || path.find(u'\0') != std::u16string::npos) return {};
    message += path;
    message += u'\0';
    if (message.size() * sizeof(char16_t) > kMaxHandoverBytes) return {};
  }
  return message;
}

WideHandoverReading ReadWideHandover(std::uintptr_t magic, const void* data, std::size_t bytes) {
  WideHandoverReading reading;
  auto fault = [&reading](HandoverFault why) {
    reading.fault = why;
    reading.paths.clear();
    return reading;
  };
  if (magic != kWideHandoverMagic) return fault(HandoverFault::WrongMagic);
  if (bytes > kMaxHandoverBytes) return fault(HandoverFault::TooBig);
  if (bytes % sizeof(char16_t) != 0 || (bytes > 0 && data == nullptr)) return fault(HandoverFault::Malformed);
  std::u16string text(bytes / sizeof(char16_t), u'\0');
  if (bytes > 0) std::memcpy(text.data(), data, bytes);  // the system's buffer need not be aligned
  // With a NUL known to be last, the search in the loop below cannot fail. Two NULs in a row give
  // an empty path, which is refused there.
  if (!text.empty() && text.back() != u'\0') return fault(HandoverFault::NoTerminator);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(u'\0', start);
    std::u16string path = text.substr(start, end - start);
    if (!IsAbsoluteWide(path)) return fault(HandoverFault::BadPath);
    if (reading.paths.size() == kMaxHandedFiles) return fault(HandoverFault::TooManyFiles);
    reading.paths.push_back(std::move(path));
    start = end + 1;
  }
  return reading;
}

}  // namespace droplet
