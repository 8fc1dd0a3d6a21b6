#include "app/Commands.h"

#include <iostream>

#include "assets/tooling/PackTool.h"
#include "net/tooling/ServeCommand.h"

namespace app {

// One line per subcommand.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"run", "play the game headless from the launcher scene", RunCommand},
        {"pack", "pack an asset set for the server (signed list, encrypted scripts)", vantage::tooling::PackCommand},
        {"keygen", "make the Ed25519 key pair that signs asset lists", vantage::tooling::KeygenCommand},
        {"serve", "serve a folder over HTTP on loopback, with fault injection", vantage::tooling::ServeCommand},
    };
    return commands;
}

static void PrintHelp(std::ostream& out) {
    out << "usage: vantage <command> [options]\n\ncommands:\n";
    for (auto& c : Commands()) {
        std::string name = c.name;
        out << "  " << name << std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') << c.summary << "\n";
    }
    out << "\n'vantage <command> --help' shows a command's options.\n";
}

int Dispatch(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    for (auto& c : Commands()) {
        if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    std::cerr << "vantage: unknown command '" << args[0] << "'\n";
    PrintHelp(std::cerr);
    return 2;
}

}  // namespace app
