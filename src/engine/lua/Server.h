#pragma once
// The binding layer's server: makes the main Lua state and registers the engine's and the game's
// classes in it in batches over several frames, reporting whole percents from 0 to 100 to its
// progress callback, then calls its completion callback once. Everything runs on the main thread
// (inside the frame's task resumption). Further, separate states can be made from the same
// registrations.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/lua/Registry.h"
#include "engine/lua/State.h"

namespace engine::lua {

struct ServerOptions {
    // Also open the extension libraries (json) in the states of this server.
    bool openExtensions = false;
    // Registry entries applied per frame during start-up.
    int entriesPerFrame = 6;
    // Where modules are found; empty: the running engine's content folder.
    std::filesystem::path contentRoot;
    // Overrides where modules are found (tests, tools).
    ModuleSource moduleSource;
};

class Server {
public:
    using Progress = std::function<void(int percent)>;
    using Completed = std::function<void()>;

    // Uses `registry`, or when empty the process-wide list (BuildRegistry()).
    explicit Server(std::shared_ptr<Registry> registry = nullptr);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts the server; may be called once. Both callbacks may be empty. Without a running
    // engine the whole start-up happens within this call.
    void Start(Progress progress, Completed completed, ServerOptions options = {});
    bool started() const { return state_ != nullptr; }
    bool ready() const { return ready_; }

    // The main state (exists from Start on; its classes are complete once ready).
    State& state();
    // A new, separate state with every registration applied and the same module source.
    std::unique_ptr<State> NewState(const std::string& name);

    const Registry& registry() const { return *registry_; }

private:
    struct Job;
    void Prepare(State& s) const;
    void Report(int upTo);
    void Finish();

    std::shared_ptr<Registry> registry_;
    std::unique_ptr<State> state_;
    ServerOptions options_;
    Progress progress_;
    Completed completed_;
    int reported_ = -1;
    bool ready_ = false;
    std::unique_ptr<Job> job_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::lua
