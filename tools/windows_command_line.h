#pragma once
// Turns an argument list into one Windows command line that the Microsoft C runtime (and
// CommandLineToArgvW) parses back into the same arguments. Pure, so it is tested on every platform.
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"

namespace droplet {

// One argument, quoted when it is empty or holds a blank, a tab or a double quote: backslashes
// before a quote (or the closing quote) are doubled and embedded quotes escaped. Backslashes are
// counted over whole characters, so a GBK trail byte of 0x5C is no backslash. A character that could
// not reach the child as it is (a NUL, a GBK lead byte without its trail byte) goes as '?'.
std::string QuoteWindowsArgument(std::string_view argument, CodePage codePage);

// `program` (quoted when needed) followed by each argument, separated by single blanks.
std::string BuildWindowsCommandLine(std::string_view program, const std::vector<std::string>& args,
                                    CodePage codePage);

}  // namespace droplet
