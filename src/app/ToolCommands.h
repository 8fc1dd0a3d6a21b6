#pragma once
// The asset tools' command lines: `vantage pack`, `vantage keygen` and `vantage serve`. Bad
// arguments print what is wrong and the usage line, with status 2; a failure prints why, with
// status 1, and leaves no partial output behind.
#include <string>
#include <vector>

namespace app {

int PackCommand(const std::vector<std::string>& args);
int KeygenCommand(const std::vector<std::string>& args);
// Loads the server (vantage-serve.so beside the binary) only now: its HTTP library and TLS set-up
// cost every other command's start-up otherwise.
int ServeCommand(const std::vector<std::string>& args);

}  // namespace app
