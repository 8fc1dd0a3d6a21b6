#pragma once
// `vantage run --inspect`: the live inspector for one run. Loads the server module
// (vantage-inspect.so beside the binary) only then, so other runs never load an HTTP server,
// and ties the module's server to the inspector's main-thread side and its API.
#include <memory>
#include <string>

#include "app/RunOptions.h"
#include "inspect/InspectBackend.h"
#include "inspect/Inspector.h"
#include "inspect/InspectorApi.h"

namespace app {

class InspectSession {
public:
    // Starts serving; null with the reason in `error` when the module or the address fails.
    static std::unique_ptr<InspectSession> Start(engine::Engine& engine, const InspectAddress& address,
                                                 std::string& error);
    ~InspectSession();

    inspect::Inspector& inspector() { return *inspector_; }
    // "http://127.0.0.1:8123/"
    const std::string& url() const { return url_; }

private:
    InspectSession() = default;
    std::unique_ptr<inspect::Inspector> inspector_;
    std::unique_ptr<inspect::InspectorApi> api_;
    std::unique_ptr<inspect::InspectServer> server_;
    std::string url_;
};

}  // namespace app
