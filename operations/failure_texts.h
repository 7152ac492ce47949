#pragma once
// What a failure means, in Chinese, and what the user can do about it: the package manager's codes,
// adb's own failures, and hints for the phones whose makers add switches of their own.
#include <string>
#include <string_view>

#include "operations/verdict.h"

namespace droplet {

struct Explanation {
  std::string_view cause;
  std::string_view remedy;
};

// nullptr for a code the table does not know. "not installed for N" is known for every N.
const Explanation* ExplainFailureCode(std::string_view code);
Explanation ExplainAdbProblem(AdbProblem problem);

// A line of advice for this code on a device of this manufacturer (ro.product.manufacturer); empty
// when there is none.
std::string VendorHint(std::string_view code, std::string_view manufacturer);

}  // namespace droplet
