#pragma once
// The `vantage` subcommands. Each takes its arguments after the command name and returns the
// process exit status.
#include <string>
#include <vector>

namespace app {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* summary;
    CommandFn run;
};

const std::vector<Command>& Commands();
int Dispatch(int argc, char** argv);

int RunCommand(const std::vector<std::string>& args);       // Player.cpp
int DownloadCommand(const std::vector<std::string>& args);  // DownloadCommand.cpp

}  // namespace app
