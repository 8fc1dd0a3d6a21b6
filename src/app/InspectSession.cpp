/*
 * Opens the server module at run time and stacks three layers on it: the inspector, the API over
 * the inspector's shared state, and the server over that API. Start gives back a session only when
 * every layer stands, and the destructor takes them down in reverse.
 */
#include "app/InspectSession.h"

#include <dlfcn.h>

#include <filesystem>

namespace app {

namespace {

// The module stays loaded once opened: its code runs the server's threads until the run ends.
inspect::InspectServeEntry LoadEntry(std::string& error) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the path becomes "./" plus the module's name; its slash makes
    // dlopen open that file instead of searching the library path.
    auto module = (ec ? std::filesystem::path(".") : self.parent_path()) / inspect::kInspectModuleFile;
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = "cannot load " + module.string() + ": " + ::dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<inspect::InspectServeEntry>(::dlsym(handle, inspect::kInspectEntryName));
    if (!entry) error = module.string() + " has no " + inspect::kInspectEntryName;
    return entry;
}

}  // namespace

std::unique_ptr<InspectSession> InspectSession::Start(engine::Engine& engine, const InspectAddress& address,
                                                      std::string& error) {
    inspect::InspectServeEntry entry = LoadEntry(error);
    if (!entry) return nullptr;
    std::unique_ptr<InspectSession> session(new InspectSession());
    session->inspector_ = std::make_unique<inspect::Inspector>(engine);
    session->api_ = std::make_unique<inspect::InspectorApi>(session->inspector_->sharedState(), address.loopback);
    inspect::InspectListen listen{address.host, address.port};
    session->server_.reset(entry(*session->api_, listen, error));
    if (!session->server_) return nullptr;
    // A colon in the host means IPv6, which needs brackets to keep its colons apart from the one
    // before the port.
    bool v6 = address.host.find(':') != std::string::npos;
    session->url_ = "http://" + (v6 ? "[" + address.host + "]" : address.host) + ":" +
                    std::to_string(session->server_->port()) + "/";
    return session;
}

InspectSession::~InspectSession() {
    // Requests waiting for a snapshot return at once; then the server's threads end.
    if (inspector_) inspector_->state().Close();
    // The server holds a reference to the API, so it must go first.
    server_.reset();
    api_.reset();
    inspector_.reset();
}

}  // namespace app
