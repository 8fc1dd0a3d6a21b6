#pragma once
// A packaged game, a signed server set made with the pack tool, an asset server on loopback
// (the in-process static server with fault injection, or nginx), and an engine whose options
// point at them.
#include <fstream>
#include <map>
#include <sstream>

#include "assets/AssetService.h"
#include "assets/LoadService.h"
#include "assets/Service.h"
#include "assets/tooling/PackTool.h"
#include "engine/io/EventBus.h"
#include "net/HttpMgr.h"
#include "net/tooling/StaticServer.h"
#include "support/EngineFixture.h"
#include "support/FileText.h"
#include "web/WebTestSupport.h"

namespace vtest {

namespace fs = std::filesystem;

// Every file below a folder, relative path -> content.
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).generic_string()] = ReadText(e.path());
    return out;
}

class HotUpdateTest : public EngineTest {
protected:
    static constexpr const char* kPassword = "tst_123456";

    void SetUp() override {
        work = MakeTempDir("hotupdate");
        content = work / "content";
        server = work / "server";
        assetsIn = work / "assets";
        vantage::tooling::GenerateKeyPair(work / "keys" / "asset", false);
        // The packaged game: stamp 5, one config at version 0, and what a test adds to
        // `packagedTexts` (addressable key -> text) before SetUp, each at version 0.
        std::string items = R"({"path":"Assets/FPS/Res/HotFix/Configs/a.json","version":0})";
        std::string entries =
            R"({"key": "Assets/FPS/Res/HotFix/manifest.json", "file": "Assets/FPS/Res/HotFix/manifest.json", "type": "TextAsset"},
            {"key": "Assets/FPS/Res/HotFix/asset-version.json", "file": "Assets/FPS/Res/HotFix/asset-version.json", "type": "TextAsset"})";
        for (auto& [key, text] : packagedTexts) {
            WriteText(content / key, text);
            items += R"(,{"path":")" + key + R"(","version":0})";
            entries += R"(, {"key": ")" + key + R"(", "file": ")" + key + R"(", "type": "TextAsset"})";
        }
        WriteText(content / "Assets/FPS/Res/HotFix/manifest.json", R"({"asset_last_update": 5})");
        WriteText(content / "Assets/FPS/Res/HotFix/asset-version.json",
                  R"({"vers":1,"lastupdate":5,"items":[)" + items + "]}");
        // The packaged lists are addressable text assets, as the game ships them.
        WriteText(content / "catalog.json", R"({"entries": [)" + entries + "]}");
        WriteText(assetsIn / "Assets/FPS/Res/HotFix/Configs/a.json", R"({"a":2})");
        WriteText(assetsIn / "Assets/FPS/Res/HotFix/Configs/b.json", R"({"b":1})");
        WriteText(assetsIn / "Lua/start.txt", "print('new start')");
        WriteText(assetsIn / "Lua/ui/view.txt", "return {}");
        Pack(6);
        http = std::make_unique<vantage::tooling::StaticServer>(server);
        http->Start();
        EngineTest::SetUp();
        Framework::Service::Reset();
        engine::EventBus::Default().Clear();
        eventId = engine::EventBus::Default().SubscribeTyped<std::vector<std::string>>(
            "AssetsUpdated", [this](const std::vector<std::string>& paths) { events.push_back(paths); });
    }
    void TearDown() override {
        engine::EventBus::Default().Clear();
        EngineTest::TearDown();
        Framework::Service::Reset();
        engine::WebRequest::DropIdleConnections();
        http.reset();
        fs::remove_all(work);
    }
    engine::EngineSettings Settings() override {
        auto s = EngineTest::Settings();
        s.contentRoot = content;
        s.options["asset-url"] = "http://127.0.0.1:" + std::to_string(ServerPort()) + "/";
        s.options["asset-public-key"] = (work / "keys" / "asset.pub").string();
        if (!assetTimeout.empty()) s.options["asset-timeout"] = assetTimeout;
        s.options["zip-password"] = kPassword;
        return s;
    }

    // The asset server the engine is pointed at; the in-process static server by default.
    virtual int ServerPort() { return http->port(); }

    vantage::tooling::PackResult Pack(int64_t stamp, const std::string& password = kPassword) {
        vantage::tooling::PackOptions o;
        o.input = assetsIn;
        o.output = server;
        o.previous = server;
        o.privateKey = work / "keys" / "asset.key";
        o.password = password;
        o.stamp = stamp;
        return vantage::tooling::PackAssets(o);
    }
    fs::path Served(const std::string& path) { return server / "0.0.3" / path; }
    fs::path Patch() { return dataDir / "patch"; }

    Framework::AssetService& Assets() { return Framework::Service::ASSET(); }

    // Initialize, then the update check until the run reports its outcome.
    void RunUpdate() {
        auto init = Assets().Initialize();
        ASSERT_TRUE(StepUntil(*engine_, [&] { return init.IsCompleted(); }));
        init.Result();
        progress.clear();
        auto check = Assets().CheckUpdate([this](float p) { progress.push_back(p); });
        ASSERT_TRUE(StepUntil(*engine_, [&] { return Assets().updateStatus().finished(); }, 20));
        Frames(2);
    }

    std::map<std::string, std::string> packagedTexts;
    // Seconds each asset request may take, set before SetUp; empty keeps the build's 30. A
    // loopback answer takes milliseconds, but a sanitizer build on a busy machine can leave a
    // thread unscheduled for longer than any short limit: only a test of the timeout itself sets
    // one, and stalls the request it times out until the server stops.
    std::string assetTimeout;
    fs::path work, content, server, assetsIn;
    std::unique_ptr<vantage::tooling::StaticServer> http;
    std::vector<float> progress;
    std::vector<std::vector<std::string>> events;
    int eventId = 0;
};

}  // namespace vtest
