#pragma once

namespace droplet {

// One visitor from several lambdas, for std::visit over an operation.
template <typename... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};
// Spelled out for compilers without C++20's deduction for aggregates (clang 14).
template <typename... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

}  // namespace droplet
