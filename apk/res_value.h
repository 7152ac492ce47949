#pragma once
// A typed value of binary XML and of the resource table (Android's Res_value).
#include <cstdint>

namespace droplet {

struct ResValue {
  enum Type : std::uint8_t {
    Null = 0x00,
    Reference = 0x01,
    Attribute = 0x02,
    String = 0x03,
    Float = 0x04,
    Dimension = 0x05,
    Fraction = 0x06,
    DynamicReference = 0x07,
    IntDec = 0x10,
    IntHex = 0x11,
    Boolean = 0x12,
    FirstColor = 0x1c,
    LastColor = 0x1f,
  };
  std::uint8_t type = Null;
  std::uint32_t data = 0;

  bool IsReference() const { return type == Reference || type == DynamicReference; }
  bool IsInteger() const { return type == IntDec || type == IntHex; }
  bool IsColor() const { return type >= FirstColor && type <= LastColor; }
};

}  // namespace droplet
