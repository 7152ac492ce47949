#pragma once
// How many columns a text takes in a fixed-width font, as terminals count them: an East Asian wide
// character (Chinese, Japanese, Korean, full-width forms) two, every other character one.
#include <cstddef>
#include <string_view>

#include "tools/code_page.h"

namespace droplet {

// `text` in `codePage`; in GBK every two-byte character is wide.
int DisplayColumns(std::string_view text, CodePage codePage);

}  // namespace droplet
