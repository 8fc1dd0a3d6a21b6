/*
 * Turns an inspector request into a response on the thread that calls Handle. Handle screens the
 * host, the method and a POST's content type, then Get or Post picks the resource by path.
 * Requests for snapshots wait up to kFirstWait for the main thread to publish one and get a 503 if
 * none comes. Where a resource is built on demand, the request must note its interest in the
 * shared InspectorState before it waits. Edits and controls are checked here, pushed onto the
 * state's queue and answered with 202 and an id; how they went shows up later under /api/commands.
 */
#include "inspect/InspectorApi.h"

#include <cmath>

#include "engine/core/JsonNumbers.h"
#include "inspect/LoopbackName.h"

namespace inspect {

namespace {

// The replace handler turns invalid UTF-8 into U+FFFD instead of throwing. Messages quote text
// from the request, and Handle also calls this from its catch block, where a throw would escape to
// its caller.
InspectResponse Error(int status, const std::string& message) {
    return {status, "application/json", Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

InspectResponse Ok(const Json& body, int status = 200) {
    return {status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

InspectResponse NotReady(const char* what) {
    return Error(503, std::string("the game has not published its ") + what + " yet; ask again");
}

// The host named by a Host header ("127.0.0.1:8080", "[::1]:8080", "localhost").
std::string HostName(const std::string& header) {
    // In "[::1]:8080" the "]" is at 4, so three characters from 1 give "::1"; cutting at the first
    // colon, as the line below does, would leave only "[".
    if (!header.empty() && header[0] == '[') return header.substr(1, header.find(']') - 1);
    return header.substr(0, header.find(':'));
}

// A missing parameter is fine and gives 0, which asks for everything kept. Text that holds no
// number, or a negative one, clears `ok`; that takes a parameter that is present, so the caller
// can quote query.at("after") without it throwing.
long AfterParameter(const InspectRequest& request, bool& ok) {
    ok = true;
    auto it = request.query.find("after");
    if (it == request.query.end()) return 0;
    auto value = engine::NumberAs<long>(Json::parse(it->second, nullptr, false), false);
    ok = value && *value >= 0;
    return ok ? *value : 0;
}

// Matches the component's own "index" value, not its place in the array. The pointer leads into
// `detail`, so it is good only while the caller holds that snapshot.
const Json* FindComponent(const Json& detail, int index) {
    for (const Json& c : detail["components"])
        if (c["index"].get<int>() == index) return &c;
    return nullptr;
}

}  // namespace

InspectorApi::InspectorApi(std::shared_ptr<InspectorState> state, bool loopbackOnly)
    : state_(std::move(state)), loopbackOnly_(loopbackOnly) {}

template <class T>
std::shared_ptr<const T> InspectorApi::Await(const Published<T>& published) {
    // Read before Get(): a value published between the two calls then counts as newer already, and
    // WaitNewer returns at once. Read afterwards, that publish would be missed and the request
    // would sleep until the next one or the timeout.
    uint64_t generation = published.generation();
    if (auto value = published.Get()) return value;
    return published.WaitNewer(generation, kFirstWait, state_->closed());
}

std::shared_ptr<const std::map<int, Json>> InspectorApi::AwaitDetail(int id) {
    state_->Watch(id);
    auto deadline = SteadyClock::now() + kFirstWait;
    // A newly published map may still lack `id`, so the loop looks again, against one fixed
    // deadline: if a map without it arrives after 500 ms, the next wait gets at most 1500 ms, not
    // a fresh 2000.
    for (;;) {
        uint64_t generation = state_->details.generation();
        auto details = state_->details.Get();
        if (details && details->count(id)) return details;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0 || state_->closed()) return nullptr;
        state_->details.WaitNewer(generation, left, state_->closed());
    }
}

InspectResponse InspectorApi::Handle(const InspectRequest& request) {
    state_->FreeRetired();  // off the main thread
    try {
        if (loopbackOnly_ && !request.host.empty() && !IsLoopbackName(HostName(request.host)))
            return Error(403, "the inspector listens on loopback and answers requests for a loopback host only, not '" +
                                  request.host + "'");
        if (request.method == "GET") return Get(request);
        if (request.method == "POST") {
            // A form or a plain-text request from another site's page could reach a loopback
            // server without the browser asking first; one that says JSON cannot.
            if (request.contentType.rfind("application/json", 0) != 0)
                return Error(415, "POST requests carry JSON: Content-Type: application/json");
            return Post(request);
        }
        return Error(405, "the inspector answers GET and POST only");
    } catch (const std::exception& e) {
        // Json accessors such as get<bool>() throw on a type mismatch; that ends here as a 500
        // instead of leaving Handle.
        return Error(500, std::string("the inspector failed to answer: ") + e.what());
    }
}

InspectResponse InspectorApi::Get(const InspectRequest& request) {
    const std::string& path = request.path;
    const std::string objects = "/api/objects/";
    if (path == "/api/status") {
        state_->Touch();
        auto status = Await(state_->status);
        return status ? Ok(*status) : NotReady("status");
    }
    if (path == "/api/tree") return Tree();
    if (path.rfind(objects, 0) == 0) return Object(path.substr(objects.size()));
    if (path == "/api/map") {
        state_->Want(Resource::Map);
        auto map = Await(state_->map);
        if (!map) return NotReady("map");
        // The local pointer keeps this snapshot alive while its text is read, even if the main
        // thread publishes another meanwhile.
        return {200, "image/svg+xml", map->svg()};
    }
    if (path == "/api/views") {
        state_->Want(Resource::Views);
        auto views = Await(state_->views);
        return views ? Ok(*views) : NotReady("views");
    }
    if (path == "/api/lua") {
        state_->Want(Resource::Lua);
        auto lua = Await(state_->lua);
        return lua ? Ok(*lua) : NotReady("Lua modules");
    }
    if (path == "/api/log" || path == "/api/events") {
        bool ok = false;
        long after = AfterParameter(request, ok);
        if (!ok) return Error(400, "'after' needs a whole number from 0, got '" + request.query.at("after") + "'");
        state_->Touch();
        return Ok(path == "/api/log" ? state_->LogSince(after) : state_->EventsSince(after));
    }
    if (path == "/api/frames") return Ok(state_->FrameTimes());
    if (path == "/api/commands") return Ok(Json{{"commands", state_->Results()}});
    if (path == "/api/edit" || path == "/api/control") return Error(405, path + " takes POST");
    return Error(404, "no such resource: " + path);
}

InspectResponse InspectorApi::Tree() {
    state_->Want(Resource::Tree);
    auto tree = Await(state_->tree);
    if (!tree) return NotReady("scene tree");
    return {200, "application/json", tree->text()};
}

InspectResponse InspectorApi::Object(const std::string& idText) {
    auto id = engine::NumberAs<int>(Json::parse(idText, nullptr, false), false);
    if (!id) return Error(400, "an object is named by its id (a whole number), not '" + idText + "'");
    state_->Want(Resource::Tree);
    auto tree = Await(state_->tree);
    if (!tree) return NotReady("scene tree");
    // Checked before AwaitDetail, so an id that is not in the tree gets its 404 without the
    // two-second wait, and without Watch pushing another object out of the 16 watched.
    if (!tree->Contains(*id)) return Error(404, "no object " + std::to_string(*id) + " in the loaded scenes");
    auto details = AwaitDetail(*id);
    if (!details) return NotReady("object details");
    const Json& detail = details->at(*id);
    // The tree may be older than the details: an object destroyed since the tree was published
    // passes Contains and is caught by its "gone" entry.
    if (detail.contains("gone")) return Error(404, "object " + std::to_string(*id) + " no longer exists");
    return Ok(detail);
}

InspectResponse InspectorApi::Post(const InspectRequest& request) {
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded()) return Error(400, "the body is not JSON");
    if (request.path == "/api/edit") return Edit(body);
    if (request.path == "/api/control") return Control(body);
    return Error(404, "nothing to post to at " + request.path);
}

// The checks narrow step by step: the shape of the body, the id against the tree, then the
// component and field against the published details. A refusal at any step returns before Push, so
// nothing is queued.
InspectResponse InspectorApi::Edit(const Json& body) {
    std::string why;
    auto edit = engine::ParseObjectEdit(body, why);
    if (!edit) return Error(400, why);
    std::string object = "object " + std::to_string(edit->objectId);
    auto tree = Await(state_->tree);
    if (!tree) return NotReady("scene tree");
    if (!tree->Contains(edit->objectId)) return Error(404, "no " + object + " in the loaded scenes");
    std::string summary;
    // Switching a whole object needs only its id, so this branch skips the wait for details.
    if (edit->what == engine::ObjectEdit::What::Active) {
        summary = object + " set " + std::string(edit->value.get<bool>() ? "active" : "inactive");
    } else {
        // Checked against the object as last published; the main thread checks again.
        auto details = AwaitDetail(edit->objectId);
        if (!details) return NotReady("object details");
        const Json& detail = details->at(edit->objectId);
        if (detail.contains("gone")) return Error(404, object + " no longer exists");
        const Json* component = FindComponent(detail, edit->componentIndex);
        if (!component) return Error(404, object + " has no component " + std::to_string(edit->componentIndex));
        // Taken from the published component, so the queued edit carries the type that the checks
        // below were made against.
        edit->componentType = (*component)["type"].get<std::string>();
        std::string where = object + " component " + std::to_string(edit->componentIndex) + " (" + edit->componentType + ")";
        if (edit->what == engine::ObjectEdit::What::Enabled) {
            if (!component->contains("enabled")) return Error(400, where + " has no enabled switch");
            summary = where + (edit->value.get<bool>() ? " enabled" : " disabled");
        } else {
            const Json* field = nullptr;
            for (const Json& f : (*component)["fields"])
                if (f["name"] == edit->field) field = &f;
            if (!field) return Error(404, where + " has no field '" + edit->field + "'");
            if (std::string bad = engine::CheckFieldValue(*field, edit->value); !bad.empty())
                return Error(400, "field '" + edit->field + "' of " + where + ": " + bad);
            summary = "field '" + edit->field + "' of " + where + " set to " + edit->value.dump();
        }
    }
    // The summary must be complete by now, because the edit it was built from is moved away here.
    auto id = state_->Push(std::move(*edit), summary);
    if (!id) return Error(503, "too many commands waiting for the next frame; ask again");
    return Ok(Json{{"command", *id}, {"status", "queued"}}, 202);
}

InspectResponse InspectorApi::Control(const Json& body) {
    if (!body.is_object() || !body.contains("action") || !body["action"].is_string())
        return Error(400, "a control needs \"action\": \"pause\", \"resume\", \"step\" or \"timeScale\"");
    std::string action = body["action"].get<std::string>();
    ControlCommand control;
    if (action == "pause") control.action = ControlCommand::Action::Pause;
    else if (action == "resume") control.action = ControlCommand::Action::Resume;
    else if (action == "step") control.action = ControlCommand::Action::Step;
    else if (action == "timeScale") {
        auto value = body.contains("value") ? engine::NumberAs<float>(body["value"]) : std::nullopt;
        // An absent "value" has become nullopt and gets the same 400 as one out of range; 0 and
        // 100 themselves pass.
        if (!value || *value < 0 || *value > 100)
            return Error(400, "\"timeScale\" needs \"value\": a number from 0 to 100");
        control.action = ControlCommand::Action::TimeScale;
        control.timeScale = *value;
        action += " " + Json(*value).dump();
    } else {
        return Error(400, "unknown action '" + action + "' (pause, resume, step, timeScale)");
    }
    auto id = state_->Push(control, action);
    if (!id) return Error(503, "too many commands waiting for the next frame; ask again");
    return Ok(Json{{"command", *id}, {"status", "queued"}}, 202);
}

}  // namespace inspect
