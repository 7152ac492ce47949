#pragma once
// A multi-line edit control breaks lines only at "\r\n"; tool output and our own texts may end
// lines with a lone "\n", which the control would show as one long line.
#include <string>
#include <string_view>

namespace droplet {

// Every "\n" that no "\r" precedes becomes "\r\n"; everything else stays as it is.
std::string ToEditLineBreaks(std::string_view text);

}  // namespace droplet
