/*
 * Turns the process arguments into one subcommand call and hands its return value back as the exit
 * status. Dispatch answers help and version requests itself, then looks the first argument up in
 * the Commands() table and passes on what follows it. PrintHelp walks the same table, so a new row
 * is at once callable and listed. Usage errors give status 2 with their text on stderr, while help
 * that was asked for goes to stdout with 0.
 */
#include "app/Commands.h"

#include <iostream>

#include "app/Modules.h"
#include "app/ToolCommands.h"
#include "engine/core/Application.h"
#include "engine/lua/LuaApi.h"
#include "net/HotUpdateSettings.h"

namespace app {

namespace {
// `vantage lua-api`: the Lua Language Server annotations of everything registered for the scripts.
int LuaApiCommand(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << "usage: vantage lua-api > vantage.lua\n\nWrites the Lua API of every class registered for the "
                     "scripts as Lua Language Server annotations.\n";
        return 0;
    }
    if (!args.empty()) {
        std::cerr << "vantage lua-api: unexpected argument '" << args[0] << "'\n";
        return 2;
    }
    // Must come before WriteLuaApi, which can only describe classes that are registered by then.
    RegisterModules();
    engine::lua::WriteLuaApi(std::cout);
    return std::cout.good() ? 0 : 1;
}
}  // namespace

// One line per subcommand.
const std::vector<Command>& Commands() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Command> commands = {
        {"run", "play the game headless from the launcher scene", RunCommand},
        {"lua-api", "write the Lua API as Lua Language Server annotations", LuaApiCommand},
        {"pack", "pack an asset set for the server (signed list, encrypted scripts)", PackCommand},
        {"keygen", "make the Ed25519 key pair that signs asset lists", KeygenCommand},
        {"serve", "serve a folder over HTTP on loopback, with fault injection", ServeCommand},
        {"download", "fetch a file with resume support, as the in-game download panel does", DownloadCommand},
    };
    return commands;
}

static void PrintHelp(std::ostream& out) {
    out << "usage: vantage <command> [options]\n\ncommands:\n";
    for (auto& c : Commands()) {
        std::string name = c.name;
        // Pads the name to 12 columns: "run" gets 9 spaces, and a name of 12 characters or more
        // still gets one. The size is compared first because the unsigned subtraction would wrap.
        out << "  " << name << std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') << c.summary << "\n";
    }
    out << "\n'vantage <command> --help' shows a command's options; 'vantage --version' the version and build settings.\n";
}

#ifndef VANTAGE_DEFAULT_CONTENT
// Used when the build does not define the macro. DownloadCommand.cpp has the same fallback, so
// change both together or --version reports another folder than the download uses.
#define VANTAGE_DEFAULT_CONTENT "content"
#endif

// `vantage --version`: the version and the build settings a run depends on.
static void PrintVersion(std::ostream& out) {
    out << "vantage " << engine::Application::version() << "\n"
        << "  asset server  " << vantage::build::kAssetUrl << " (build setting VANTAGE_ASSET_URL; --asset-url overrides)\n"
        << "  platform      LinuxPlayer (headless)\n"
        << "  content       " << VANTAGE_DEFAULT_CONTENT << "\n"
        << "  signing key   " << (*vantage::build::kAssetPublicKey ? "built in" : "none built in (--set asset-public-key)")
        << "\n";
}

int Dispatch(int argc, char** argv) {
    // Leaves out argv[0], the program name, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version" || args[0] == "version") {
        PrintVersion(std::cout);
        return 0;
    }
    for (auto& c : Commands()) {
        if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    std::cerr << "vantage: unknown command '" << args[0] << "'\n";
    PrintHelp(std::cerr);
    return 2;
}

}  // namespace app
