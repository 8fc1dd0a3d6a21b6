#pragma once
// The inspector's JSON API (docs/inspector.md), answered on the server's threads from what the
// main thread published: it reads snapshots, checks requests and queues commands, and never
// touches the scene. Requests that are malformed, name an unknown object or come from a page of
// another site get a 4xx with {"error": message}.
#include <memory>
#include <string>

#include "inspect/InspectBackend.h"
#include "inspect/InspectorState.h"

namespace inspect {

class InspectorApi final : public InspectBackend {
public:
    // `loopbackOnly`: the server listens on loopback, so a request must name a loopback host
    // (a page elsewhere that points its own name at 127.0.0.1 is refused).
    InspectorApi(std::shared_ptr<InspectorState> state, bool loopbackOnly);
    InspectResponse Handle(const InspectRequest& request) override;

    // How long a request waits for the main thread's first snapshot of what it asks for.
    static constexpr std::chrono::milliseconds kFirstWait{2000};

private:
    InspectResponse Get(const InspectRequest& request);
    InspectResponse Post(const InspectRequest& request);
    InspectResponse Tree();
    InspectResponse Object(const std::string& idText);
    InspectResponse Edit(const Json& body);
    InspectResponse Control(const Json& body);
    // The published details once they hold object `id` (asking for them), or null after kFirstWait.
    std::shared_ptr<const std::map<int, Json>> AwaitDetail(int id);
    template <class T>
    std::shared_ptr<const T> Await(const Published<T>& published);

    std::shared_ptr<InspectorState> state_;
    bool loopbackOnly_;
};

}  // namespace inspect
