#include "devices/track_frames.h"

#include <optional>

#include "tools/string_rules.h"

namespace droplet {
namespace {

constexpr std::size_t kLongestServerLine = 4096;  // bytes before its LF

std::optional<std::size_t> FrameLength(std::string_view digits) {
  std::size_t length = 0;
  for (char c : digits) {
    int value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    length = length * 16 + static_cast<std::size_t>(value);
  }
  return length;
}

// The devices of one frame's lines; nothing when a line is not "serial<TAB>state". The serial and
// the state are split on the bytes TAB and LF (neither can be part of a multi-byte character).
std::optional<DeviceList> FrameDevices(std::string_view body) {
  DeviceList devices;
  if (!body.empty() && body.back() != '\n') return std::nullopt;
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find('\n', start);
    const std::string_view line = body.substr(start, end - start);
    start = end + 1;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    Device device;
    device.serial = Trim(line.substr(0, tab));
    device.state = Trim(line.substr(tab + 1));
    if (device.serial.empty()) return std::nullopt;
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace

std::vector<DeviceList> TrackFrameParser::Feed(std::string_view bytes) {
  std::vector<DeviceList> frames;
  if (broken_) return frames;
  // adb.exe may write its output in text mode: every LF then comes as CRLF, which the lengths do
  // not count. A CR at the end of a read waits for the byte after it.
  std::string text;
  if (carriageReturn_) text += '\r';
  text.append(bytes);
  carriageReturn_ = !text.empty() && text.back() == '\r';
  if (carriageReturn_) text.pop_back();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    pending_ += text[i];
  }
  while (!broken_ && TakeOne(frames)) {
  }
  if (broken_) pending_.clear();
  return frames;
}

bool TrackFrameParser::TakeOne(std::vector<DeviceList>& frames) {
  if (pending_.empty()) return false;
  if (pending_.front() == '*') {  // a line of the server's start-up
    // Judged by the line's length alone, whole or not yet: the same bytes get the same answer
    // however the reads cut them.
    const std::size_t end = pending_.find('\n');
    const std::size_t length = end == std::string::npos ? pending_.size() : end;
    if (length > kLongestServerLine) {
      broken_ = true;
      return false;
    }
    if (end == std::string::npos) return false;
    pending_.erase(0, end + 1);
    return true;
  }
  if (pending_.size() < 4) {
    broken_ = !FrameLength(pending_);
    return false;
  }
  const std::optional<std::size_t> length = FrameLength(std::string_view(pending_).substr(0, 4));
  if (!length) {
    broken_ = true;
    return false;
  }
  if (pending_.size() < 4 + *length) return false;
  std::optional<DeviceList> devices = FrameDevices(std::string_view(pending_).substr(4, *length));
  if (!devices) {
    broken_ = true;
    return false;
  }
  pending_.erase(0, 4 + *length);
  frames.push_back(std::move(*devices));
  return true;
}

}  // namespace droplet
