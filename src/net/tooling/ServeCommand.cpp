/*
 * Runs the static file server from the command line until a signal stops it. The arguments are
 * parsed and checked completely before a server exists, so a bad option never opens a port. Then
 * the faults and the digest switch are set, the signal handlers installed, and Listen holds the
 * calling thread. The exit code is 0 after a stop or --help, 1 when listening fails and 2 for bad
 * arguments.
 */
#include "net/tooling/ServeCommand.h"

#include <csignal>
#include <filesystem>
#include <iostream>

#include "net/tooling/StaticServer.h"

namespace vantage::tooling {

namespace {
// A signal handler receives nothing but the signal number, so it finds the server through this
// pointer. It is null except while ServeCommand has a server to stop.
StaticServer* running = nullptr;
void OnSignal(int) {
    if (running) running->Stop();
}
}  // namespace

int ServeCommand(const std::vector<std::string>& args) {
    const char* usage =
        "usage: vantage serve --root DIR [--host 127.0.0.1] [--port 8080]\n"
        "                     [--fail PATH:STATUS[:TIMES]] [--drop PATH[:TIMES]]\n"
        "                     [--stall PATH:SECONDS[:TIMES]] [--corrupt PATH[:TIMES]]\n"
        "                     [--no-range PATH[:TIMES]] [--digest]\n"
        "Serves DIR over HTTP (GET, HEAD, byte ranges with If-Range, ETag and Last-Modified), on\n"
        "loopback unless --host says otherwise. Faults hit the request path (\"/0.0.3/assets/Lua.zip\",\n"
        "or * for all) TIMES times (default always): answer STATUS, drop the connection mid-body,\n"
        "stall SECONDS, corrupt the body, or answer a range request with the whole file (200).\n"
        "The body faults hit GET requests only. --digest announces each file's SHA-256 (Repr-Digest).\n";
    std::string root, host = "127.0.0.1";
    int port = 8080;
    std::vector<FaultRule> faults;
    bool digest = false;
    try {
        // Options may come in any order. A repeated --root, --host or --port replaces the earlier
        // value, while fault options add up in the order given, which is also the order in which
        // the server tries them.
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help") {
                std::cout << usage;
                return 0;
            }
            if (a == "--digest") {
                digest = true;
                continue;
            }
            // From here on an option takes a value, so the options without one must be handled
            // above. The index moves past the value as it is read.
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--root") root = v;
            else if (a == "--host") host = v;
            else if (a == "--port") port = std::stoi(v);
            else if (a == "--fail") faults.push_back(ParseFaultRule(FaultKind::Status, v));
            else if (a == "--drop") faults.push_back(ParseFaultRule(FaultKind::Drop, v));
            else if (a == "--stall") faults.push_back(ParseFaultRule(FaultKind::Stall, v));
            else if (a == "--corrupt") faults.push_back(ParseFaultRule(FaultKind::Corrupt, v));
            else if (a == "--no-range") faults.push_back(ParseFaultRule(FaultKind::NoRange, v));
            else throw std::invalid_argument("unknown option " + a);
        }
        if (root.empty()) throw std::invalid_argument("missing --root");
        if (!std::filesystem::is_directory(root)) throw std::invalid_argument("no folder " + root);
        if (port < 0 || port > 65535) throw std::invalid_argument("bad --port");
    } catch (const std::exception& e) {
        // Malformed fault rules and a port that is no number end here too, since their exceptions
        // derive from std::exception.
        std::cerr << "vantage serve: " << e.what() << "\n" << usage;
        return 2;
    }
    StaticServer server(root, host);
    for (auto& f : faults) server.AddFault(f);
    server.SetReprDigest(digest);
    // Set before the handlers are installed, so that the first signal already finds the server.
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "serving " << root << " on http://" << host << ":" << port << "/ (Ctrl-C stops)" << std::endl;
    bool ok = server.Listen(port);
    // Cleared while the server still exists; a later signal then finds null and does nothing.
    running = nullptr;
    if (!ok) {
        std::cerr << "vantage serve: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vantage::tooling
