#pragma once
// What the platform's crypto may lack, where the tests expect it to differ.
namespace droplet::test {

// Whether DSA may be unsupported: CNG under Wine has none (Windows itself has it); OpenSSL has it.
bool PlatformMayLackDsa();

}  // namespace droplet::test
