#pragma once
// Reads a file as it is, for the tests and the fake tools alike.
#include <string>

namespace droplet::test {

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace droplet::test
