#pragma once
#include <string>
#include <vector>

namespace vantage::tooling {

// `vantage serve --root DIR [--host 127.0.0.1] [--port 8080] [--fail PATH:STATUS[:TIMES]]
//  [--drop PATH[:TIMES]] [--stall PATH:SECONDS[:TIMES]] [--corrupt PATH[:TIMES]]`
int ServeCommand(const std::vector<std::string>& args);

}  // namespace vantage::tooling
