// The live inspector's JSON API against a running player (`vantage run --inspect`): the tree of
// the launcher's objects, an object's fields, an edit applied between frames and seen in the
// game, pause / step / resume, and a 4xx with a message for every request it cannot take.
#include <chrono>
#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "RunningPlayer.h"
#include "support/Loopback.h"

using Json = nlohmann::json;

namespace {

// Drives a running player over loopback HTTP and judges it by its JSON answers alone, apart from a
// few checks on its log, stderr and exit value. Each test has its own player and blocking client.
// The helpers split the work: GetJson and Post make one request and check the status, Until
// repeats a GET until a condition holds, and Find and FieldOf pick a node or field out of the
// answer. Changes are asynchronous: a POST is answered 202 once queued, so a test has to poll for
// the effect before it relies on it.
class InspectorApi : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // client; the player's stderr says why it has no port.
        ASSERT_GT(player.port(), 0) << player.Stderr();
        client = std::make_unique<httplib::Client>("127.0.0.1", player.port());
        client->set_read_timeout(30, 0);
    }

    // The checks are EXPECT because gtest's ASSERT macros only work in functions returning void.
    // With no response at all there is no status to read, so the result is a null Json. The
    // `false` given to parse turns malformed JSON into a discarded value instead of an exception,
    // and that is reported with the raw body.
    Json GetJson(const std::string& path, int expect = 200) {
        auto res = client->Get(path.c_str());
        EXPECT_TRUE(res) << path;
        if (!res) return nullptr;
        EXPECT_EQ(res->status, expect) << path << ": " << res->body;
        Json body = Json::parse(res->body, nullptr, false);
        EXPECT_FALSE(body.is_discarded()) << res->body;
        return body;
    }
    // Only the transport and the status are checked here; most callers ignore the reply, and the
    // edit test reads the command number from it.
    Json Post(const std::string& path, const Json& body, int expect) {
        auto res = client->Post(path.c_str(), body.dump(), "application/json");
        EXPECT_TRUE(res) << path;
        if (!res) return nullptr;
        EXPECT_EQ(res->status, expect) << path << " " << body.dump() << ": " << res->body;
        return Json::parse(res->body, nullptr, false);
    }
    // Asks again (the player publishes a few times a second) until `ready` holds; fails after a minute.
    Json Until(const std::string& path, const std::function<bool(const Json&)>& ready) {
        Json last;
        // 600 rounds with a 100 ms sleep make the minute; the time the requests take comes on top.
        // On failure the last answer is still returned, so the caller carries on with it.
        for (int i = 0; i < 600; ++i) {
            last = GetJson(path);
            if (ready(last)) return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << path << " never became ready: " << last.dump();
        return last;
    }
    // The first object named `name` (depth first) whose components include `component`.
    static Json FindNode(const Json& nodes, const std::string& name, const std::string& component) {
        for (const Json& n : nodes) {
            // An empty `component` accepts an object whatever its components are. Otherwise one
            // equal entry in the list is enough.
            bool has = component.empty();
            for (const Json& c : n["components"]) has |= c == component;
            if (n["name"] == name && has) return n;
            // The node itself is tried before its children, and a null result means the subtree
            // has no match, so the search moves on to the next sibling.
            Json found = FindNode(n["children"], name, component);
            if (!found.is_null()) return found;
        }
        return nullptr;
    }
    // Null doubles as "not there yet": the tests hand this to Until while the launch is still
    // creating objects.
    static Json Find(const Json& tree, const std::string& name, const std::string& component = "") {
        for (const Json& scene : tree["scenes"]) {
            Json found = FindNode(scene["objects"], name, component);
            if (!found.is_null()) return found;
        }
        return nullptr;
    }
    // A missing component or field gives null. Indexing that returned temporary with "value" gives
    // null again, so a comparison inside an Until condition is simply false and the polling goes
    // on.
    static Json FieldOf(const Json& detail, const std::string& type, const std::string& name) {
        for (const Json& c : detail["components"])
            if (c["type"] == type)
                for (const Json& f : c["fields"])
                    if (f["name"] == name) return f;
        return nullptr;
    }

    // Declared before the client, so it is destroyed after it: the connection goes away before the
    // player does.
    vtest::RunningPlayer player;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(InspectorApi, TheTreeShowsTheLauncherObjectsAndAnObjectsFields) {
    Json tree = Until("/api/tree", [](const Json& t) { return !Find(t, "LaunchPanel", "LaunchPanel").is_null(); });
    for (const char* name : {"GameManager", "UIRoot", "LuaService", "ViewCanvas"})
        EXPECT_FALSE(Find(tree, name).is_null()) << name << " in " << tree.dump();
    Json panel = Find(tree, "LaunchPanel", "LaunchPanel");
    EXPECT_TRUE(panel["activeSelf"].is_boolean());
    Json detail = GetJson("/api/objects/" + std::to_string(panel["id"].get<int>()));
    EXPECT_EQ(detail["name"], "LaunchPanel");
    // References to other objects are links by id.
    Json slider = FieldOf(detail, "LaunchPanel", "Slider");
    EXPECT_EQ(slider["kind"], "ref");
    // Fatal, because the next line reads an id out of the value and would throw on a null
    // reference.
    ASSERT_TRUE(slider["value"].is_object()) << detail.dump();
    // Following the id has to lead to the object itself, which shows that links and object
    // addresses use the same ids.
    Json target = GetJson("/api/objects/" + std::to_string(slider["value"]["id"].get<int>()));
    EXPECT_EQ(target["name"], "Slider");
}

TEST_F(InspectorApi, AnEditIsAppliedBetweenFramesAndSeenInTheGame) {
    // The sound player lives through the whole run, whatever the launch has reached.
    Json tree = Until("/api/tree", [](const Json& t) { return !Find(t, "SoundPlayer", "AudioSource").is_null(); });
    int id = Find(tree, "SoundPlayer", "AudioSource")["id"];
    Json detail = GetJson("/api/objects/" + std::to_string(id));
    // The edit addresses a component by the index the player reports, not by its position in this
    // loop; -1 means no AudioSource was listed.
    int source = -1;
    for (const Json& c : detail["components"])
        if (c["type"] == "AudioSource") source = c["index"];
    // 202 only says the edit was queued. The command number in the reply is what finds it again in
    // the list of commands.
    Json queued = Post("/api/edit", {{"object", id}, {"component", source}, {"field", "pitch"}, {"value", 1.5}}, 202);
    long command = queued["command"];
    // Any status other than "applied" keeps the polling going, so a refused edit ends as Until's
    // failure, with the last list printed.
    Until("/api/commands", [command](const Json& c) {
        for (const Json& item : c["commands"])
            if (item["id"] == command) return item["status"] == "applied";
        return false;
    });
    // The object's published detail may lag behind the command's status, hence a second wait. 1.5
    // is exact in both float and double, so == is sound here.
    Json after = Until("/api/objects/" + std::to_string(id),
                       [&](const Json& d) { return FieldOf(d, "AudioSource", "pitch")["value"] == 1.5; });
    EXPECT_EQ(FieldOf(after, "AudioSource", "pitch")["value"], 1.5);
    EXPECT_NE(player.Log().find("Inspector: field 'pitch' of object " + std::to_string(id)), std::string::npos);
}

TEST_F(InspectorApi, PauseHoldsTheFramesStepRunsOneResumeGoesOn) {
    Post("/api/control", {{"action", "pause"}}, 202);
    Json paused = Until("/api/status", [](const Json& s) { return s["paused"] == true; });
    // The status is published only a few times a second. The sleep lets the count of the last
    // frame before the pause arrive; with an older count in `frame`, the exact frame + 1 below
    // would not match.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long long frame = GetJson("/api/status")["frame"];
    EXPECT_EQ(GetJson("/api/status")["frame"], frame) << "no frame runs while paused";
    Post("/api/control", {{"action", "step"}}, 202);
    // Equality, not "at least": with `frame` at 200 only 201 will do. The sleep after it gives a
    // surplus frame time to show up.
    Until("/api/status", [frame](const Json& s) { return s["frame"] == frame + 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(GetJson("/api/status")["frame"], frame + 1) << "one step, one frame";
    // Set while still paused, so the value has to survive the resume before it is checked.
    Post("/api/control", {{"action", "timeScale"}, {"value", 0.5}}, 202);
    Post("/api/control", {{"action", "resume"}}, 202);
    // More than five frames past the held count cannot come from the single step, so the player is
    // running by itself again.
    Json going = Until("/api/status", [frame](const Json& s) { return s["frame"] > frame + 5; });
    EXPECT_EQ(going["timeScale"], 0.5);
    EXPECT_EQ(going["paused"], false);
    Json frames = GetJson("/api/frames");
    // The two arrays run in parallel: entry i of one belongs to entry i of the other.
    EXPECT_EQ(frames["frames"].size(), frames["milliseconds"].size());
    EXPECT_FALSE(frames["frames"].empty());
}

// Clients that stall (a request never finished, as many connections as a browser keeps) hold a
// server thread each until their read timeout, never the game: frames go on and other clients
// are answered.
TEST_F(InspectorApi, StalledClientsNeverHoldUpTheGame) {
    std::vector<int> stalled;
    for (int i = 0; i < 6; ++i) {
        // Raw sockets, since the HTTP client would send a complete request.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = vtest::LoopbackAddress(player.port());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // A header block ends with an empty line. Without it the server has to keep reading. The
        // write leaves out the string's terminating null.
        const char partial[] = "GET /api/tree HTTP/1.1\r\nHost: 127.0.0.1\r\n";  // never finished
        ASSERT_GT(write(fd, partial, sizeof partial - 1), 0);
        stalled.push_back(fd);
    }
    long long first = Until("/api/status", [](const Json& s) { return s["frame"] > 0; })["frame"];
    // All six connections are still open during this wait and are closed only afterwards; closing
    // them earlier would end the stall being tested.
    Until("/api/status", [first](const Json& s) { return s["frame"] > first + 30; });
    for (int fd : stalled) close(fd);
}

TEST_F(InspectorApi, RequestsItCannotTakeGetA4xxWithAMessage) {
    Json tree = Until("/api/tree", [](const Json& t) { return !Find(t, "UIRoot").is_null(); });
    // A real id, so that the cases with a bad field, a bad component or no change at all are not
    // refused for a missing object instead.
    int id = Find(tree, "UIRoot")["id"];
    struct Case {
        std::string method, path, body;
        int status;
        std::string message;
    } cases[] = {
        {"GET", "/api/objects/abc", "", 400, "whole number"},
        {"GET", "/api/objects/99999999", "", 404, "no object 99999999"},
        {"GET", "/api/nothing", "", 404, "no such resource"},
        {"GET", "/api/log?after=-4", "", 400, "'after' needs"},
        {"GET", "/api/edit", "", 405, "takes POST"},
        {"POST", "/api/edit", "{not json", 400, "not JSON"},
        {"POST", "/api/edit", R"({"object": 99999999, "active": true})", 404, "no object 99999999"},
        {"POST", "/api/edit", R"({"object": )" + std::to_string(id) + R"(, "component": 0, "field": "x", "value": 1})", 404,
         "has no field 'x'"},
        {"POST", "/api/edit", R"({"object": )" + std::to_string(id) + R"(, "component": 40, "enabled": true})", 404,
         "has no component 40"},
        {"POST", "/api/edit", R"({"object": )" + std::to_string(id) + R"(})", 400, "exactly one"},
        {"POST", "/api/control", R"({"action": "explode"})", 400, "unknown action"},
        {"POST", "/api/control", R"({"action": "timeScale", "value": -1})", 400, "from 0 to 100"},
        {"POST", "/api/other", "{}", 404, "nothing to post"},
    };
    // `message` is matched as a part of the "error" text, so the wording around it may change. The
    // body must be an object before "error" is read from it.
    for (const Case& c : cases) {
        auto res = c.method == "GET" ? client->Get(c.path.c_str())
                                     : client->Post(c.path.c_str(), c.body, "application/json");
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.method << " " << c.path << " " << c.body << ": " << res->body;
        Json body = Json::parse(res->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << res->body;
        EXPECT_NE(body["error"].get<std::string>().find(c.message), std::string::npos) << res->body;
    }
    // Another site's page cannot post a form or plain text to it, nor reach it under its own name.
    auto plain = client->Post("/api/control", R"({"action":"pause"})", "text/plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 415);
    // The name merely begins with the loopback address, so the Host has to be compared as a whole,
    // not by its prefix.
    auto foreign = client->Get("/api/status", {{"Host", "127.0.0.1.example.com"}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403) << foreign->body;
    EXPECT_EQ(GetJson("/api/status")["paused"], false) << "nothing refused was applied";
}

TEST_F(InspectorApi, TheMapViewsLuaModulesLogAndEvents) {
    Until("/api/views", [](const Json& v) { return !v["views"].empty(); });
    Json views = GetJson("/api/views");
    EXPECT_EQ(views["screen"].size(), 2u);
    // One box with a text and a four-number rect, in any view, is enough; boxes without text are
    // allowed.
    bool titled = false;
    for (const Json& view : views["views"])
        for (const Json& box : view["boxes"]) titled |= box.contains("text") && box["rect"].size() == 4;
    EXPECT_TRUE(titled) << views.dump();
    Json lua = Until("/api/lua", [](const Json& l) { return l["ready"] == true; });
    EXPECT_NE(std::find(lua["modules"].begin(), lua["modules"].end(), "Lua/start"), lua["modules"].end()) << lua.dump();
    // The answer is SVG, so it goes past GetJson, which would report it as malformed JSON.
    auto map = client->Get("/api/map");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->status, 200);
    EXPECT_EQ(map->get_header_value("Content-Type"), "image/svg+xml");
    EXPECT_NE(map->body.find("<g id=\"map\">"), std::string::npos);
    Json log = GetJson("/api/log");
    ASSERT_FALSE(log["items"].empty());
    EXPECT_LE(log["items"].size(), 200u);
    // `next` is where a reader continues. Asking 1000 past it leaves room for lines logged between
    // the two requests, and a position beyond the end gives an empty list, not an error.
    long next = log["next"];
    EXPECT_TRUE(GetJson("/api/log?after=" + std::to_string(next + 1000))["items"].empty());
    Json events = Until("/api/events", [](const Json& e) {
        for (const Json& item : e["items"])
            if (item["name"] == "zav_panel_open") return true;
        return false;
    });
    EXPECT_TRUE(events["items"][0].contains("frame"));
    // Stopping comes last, as every request above needs the player alive.
    EXPECT_EQ(player.Stop(), 130) << player.Stderr();
}

}  // namespace
