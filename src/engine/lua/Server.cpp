/*
 * Brings up the main Lua state a few registry entries at a time. Construction finalizes the
 * registry; Start then creates and prepares the state, and either applies everything in a loop
 * before returning or leaves a task that applies one batch after each frame. The step lambda
 * drives both paths: it reports progress and ends in Finish once the applied count reaches the
 * total. Calling state() before Start throws, while NewState works without it but then uses
 * default options.
 */
#include "engine/lua/Server.h"

#include <stdexcept>

#include "engine/async/Awaiters.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/Registrations.h"

namespace engine::lua {

namespace {

// The start-up steps after the first: one batch per frame until every entry is applied.
Task<void> RunBatches(std::weak_ptr<bool> alive, std::function<bool()> step) {
    for (;;) {
        co_await NextFrame{};
        // The step holds a raw pointer to the server, so it may run only while this token is
        // alive.
        if (alive.expired()) co_return;
        if (!step()) co_return;
    }
}

}  // namespace

struct Server::Job {
    Task<void> task;
};

Server::Server(std::shared_ptr<Registry> registry) : registry_(std::move(registry)) {
    if (!registry_) registry_ = BuildRegistry();
    registry_->Finalize();
}

Server::~Server() = default;

State& Server::state() {
    if (!state_) throw std::logic_error("the Lua server has not been started");
    return *state_;
}

void Server::Prepare(State& s) const {
    s.Use(registry_);
    if (options_.openExtensions) s.OpenExtensions();
    if (options_.moduleSource) {
        s.SetModuleSource(options_.moduleSource);
    } else {
        std::filesystem::path root = options_.contentRoot;
        if (root.empty() && Engine::HasCurrent()) root = Engine::Current().settings().contentRoot;
        s.SetModuleSource(ContentModuleSource(root));
    }
}

void Server::Report(int upTo) {
    // Every whole percent once, rising, so a bar sees each step.
    while (reported_ < upTo) {
        ++reported_;
        if (progress_) progress_(reported_);
    }
}

void Server::Finish() {
    Report(100);
    ready_ = true;
    if (completed_) {
        // Moved out first, so the member is already empty if the callback throws or calls back
        // into the server.
        Completed done = std::move(completed_);
        completed_ = nullptr;
        done();
    }
}

void Server::Start(Progress progress, Completed completed, ServerOptions options) {
    if (state_) throw std::logic_error("the Lua server has already been started");
    options_ = std::move(options);
    // Zero would apply nothing per step and never reach the total; a negative value would become a
    // huge size_t.
    if (options_.entriesPerFrame < 1) options_.entriesPerFrame = 1;
    progress_ = std::move(progress);
    completed_ = std::move(completed);
    state_ = std::make_unique<State>("main");
    Prepare(*state_);
    Report(0);

    auto step = [this]() -> bool {
        const size_t total = registry_->entries().size();
        try {
            state_->ApplyNext(static_cast<size_t>(options_.entriesPerFrame));
        } catch (const std::exception& e) {
            // A faulty registration must not stop the game's start: the rest still register.
            Log::Error(std::string("Lua server: registration failed: ") + e.what());
        }
        size_t done = state_->entriesApplied();
        if (done >= total) {
            Finish();
            return false;
        }
        // With 6 of 40 entries applied this is 15, so Report sends 1 to 15 after the initial 0.
        Report(static_cast<int>(done * 100 / total));
        return true;
    };
    if (registry_->entries().empty() || !Engine::HasCurrent()) {
        while (step()) {
        }
        return;
    }
    job_ = std::make_unique<Job>();
    job_->task = RunBatches(alive_, step);  // stops at its next frame once the server is gone
}

std::unique_ptr<State> Server::NewState(const std::string& name) {
    auto s = std::make_unique<State>(name);
    Prepare(*s);
    s->ApplyNext(registry_->entries().size());
    return s;
}

}  // namespace engine::lua
