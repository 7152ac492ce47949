#pragma once
// A label too wide for its box, shortened in the middle: its first and its last characters around
// "…", as many as fit. The whole label stays in the box's list and its tooltip.
#include <functional>
#include <string>

#include "tools/code_page.h"

namespace droplet {

// `width` measures a text (in the program's code page) in the box's font; `room` is the width the
// box has for it. The label itself when it fits; whole characters only.
std::string ElidedInMiddle(const std::string& label, int room, const std::function<int(const std::string&)>& width,
                           CodePage codePage);

}  // namespace droplet
