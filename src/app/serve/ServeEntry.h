#pragma once
// The entry point of the `serve` module (vantage-serve.so), which the `vantage` binary loads
// only when it is asked to serve.
#include <string>
#include <vector>

namespace app {

using ServeEntry = int (*)(const std::vector<std::string>& args);
inline constexpr const char* kServeModuleFile = "vantage-serve.so";
inline constexpr const char* kServeEntryName = "VantageServeMain";

}  // namespace app
