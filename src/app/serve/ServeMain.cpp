// `vantage serve`, built as the module vantage-serve.so: the static asset server with fault
// injection (net/tooling/StaticServer), behind the usual command line.
#include <csignal>
#include <filesystem>
#include <iostream>

#include "app/Options.h"
#include "app/serve/ServeEntry.h"
#include "net/tooling/StaticServer.h"

namespace {

using app::OptionSpec;
using app::Options;
using vantage::tooling::FaultKind;
using vantage::tooling::StaticServer;

// The handler receives nothing but a signal number, so it reaches the server through this pointer,
// which is non-null only from after Bind until Serve returns.
StaticServer* running = nullptr;
void OnSignal(int) {
    if (running) running->Stop();
}

const std::vector<OptionSpec>& Specs() {
    static const std::vector<OptionSpec> specs = {
        {"root", "DIR", "the folder to serve"},
        {"host", "ADDRESS", "the address to listen on (default: 127.0.0.1)"},
        {"port", "N", "the port (default: 8080); one already in use is an error"},
        {"fail", "PATH:STATUS[:TIMES]", "answer STATUS"},
        {"drop", "PATH[:TIMES]", "announce the whole length, send half, close"},
        {"stall", "PATH:SECONDS[:TIMES]", "wait SECONDS before answering"},
        {"corrupt", "PATH[:TIMES]", "flip 16 bytes in the middle of the body"},
        {"no-range", "PATH[:TIMES]", "answer a range request with the whole file (200)"},
        {"digest", "", "announce each file's SHA-256 (Repr-Digest)"},
        {"help", "", "show this help"},
    };
    return specs;
}

int Bad(const std::string& usage, const std::string& problem) {
    std::cerr << "vantage serve: " << problem << "\n" << usage.substr(0, usage.find('\n')) << "\n(see 'vantage serve --help')\n";
    return 2;
}

}  // namespace

// C linkage keeps the name unmangled, so the binary can find it by kServeEntryName. Nothing checks
// at build time that the name and parameters agree with ServeEntry.h, so they must change
// together. Returns 2 for bad arguments, 1 when binding fails, and 0 after serving or --help.
extern "C" int VantageServeMain(const std::vector<std::string>& args) {
    const std::string usage = Options::Usage(
        "serve --root DIR",
        "Serves DIR over HTTP (GET, HEAD, byte ranges with If-Range, ETag and Last-Modified), on\n"
        "loopback unless --host says otherwise. Faults hit the request path (\"/0.0.3/assets/Lua.zip\",\n"
        "or * for all) TIMES times (default always); the fault options may repeat. The body faults\n"
        "hit GET requests only.",
        Specs());
    std::string error;
    auto opts = Options::Parse(args, Specs(), error);
    if (!opts) return Bad(usage, error);
    if (opts->Has("help")) {
        std::cout << usage;
        return 0;
    }
    if (!opts->positional().empty()) return Bad(usage, "unexpected argument '" + opts->positional()[0] + "'");
    std::string root = opts->Get("root"), host = opts->Get("host", "127.0.0.1");
    if (root.empty()) return Bad(usage, "missing --root");
    if (!std::filesystem::is_directory(root)) return Bad(usage, "--root needs a folder, and there is none at '" + root + "'");
    long long port = 8080;
    // The short circuit leaves 8080 in place when --port is absent. Values such as 0 or 70000 are
    // refused, so the later cast to int can't overflow.
    if (opts->Has("port") && (!app::ParseInt(opts->Get("port"), port) || port < 1 || port > 65535))
        return Bad(usage, "--port needs a whole number from 1 to 65535, got '" + opts->Get("port") + "'");
    std::vector<vantage::tooling::FaultRule> faults;
    // Rules are collected kind by kind in this order, not as typed: '--drop /a --fail /a:500' adds
    // the fail rule first.
    const std::pair<const char*, FaultKind> kinds[] = {
        {"fail", FaultKind::Status}, {"drop", FaultKind::Drop}, {"stall", FaultKind::Stall}, {"corrupt", FaultKind::Corrupt},
        {"no-range", FaultKind::NoRange}};
    for (const auto& [name, kind] : kinds) {
        for (const std::string& text : opts->All(name)) {
            try {
                // Parsing happens before the server exists, so a malformed rule ends the command
                // with its option named and nothing started.
                faults.push_back(vantage::tooling::ParseFaultRule(kind, text));
            } catch (const std::invalid_argument& e) {
                return Bad(usage, std::string("--") + name + ": " + e.what());
            }
        }
    }

    StaticServer server(root, host);
    // Faults and the digest setting go in before Bind, so they are in place for the first request.
    for (auto& f : faults) server.AddFault(f);
    server.SetReprDigest(opts->Has("digest"));
    try {
        server.Bind(static_cast<int>(port));
    } catch (const std::exception& e) {
        std::cerr << "vantage serve: " << e.what() << "\n";
        return 1;
    }
    // Set before the handlers are installed, so a signal arriving right after that finds the
    // server.
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // endl flushes, so a program reading this through a pipe sees the address before Serve takes
    // over.
    std::cout << "serving " << root << " on http://" << host << ":" << port << "/ (Ctrl-C stops)" << std::endl;
    server.Serve();
    // The server is a local about to be destroyed while the handlers stay installed; a late signal
    // then finds null and does nothing.
    running = nullptr;
    return 0;
}
