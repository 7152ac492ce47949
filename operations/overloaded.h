#pragma once

namespace droplet {

// One visitor from several lambdas, for std::visit over an operation.
template <typename... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};

}  // namespace droplet
