#pragma once

namespace droplet {

// What an operation does with its tool's output.
enum class OperationMode { Install, Uninstall, Inspect };

}  // namespace droplet
