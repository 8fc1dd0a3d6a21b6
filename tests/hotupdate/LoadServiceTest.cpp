// Loading one asset from a layer: packaged assets through the addressable catalog (remembered
// and given back together), patch and remote files, and the newest of packaged and patch.
#include <gtest/gtest.h>

#include "assets/AssetService.h"
#include "assets/AssetsModule.h"
#include "assets/LoadService.h"
#include "assets/Service.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"
#include "web/WebTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Addressables;
using Framework::AssetItemConfig;
using Framework::AssetLoadType;
using Framework::AssetService;
using Framework::Service;

// A configuration document, named in every asset list by its addressable key.
constexpr const char* kDoc = "Assets/FPS/Res/HotFix/Configs/a.json";

// Each test gets an engine whose content root is a scratch folder, with a small catalog naming
// three packaged assets. Tests add patch or remote files and version entries themselves, then
// drive the loader through Await, so every layer's content is known and distinct.
class LoadServiceTest : public vtest::EngineTest, public vtest::ScratchContent {
protected:
    // The catalog and its files are on disk before the base SetUp runs, so whatever the engine
    // reads from the content root while starting is already there. Fresh comes last, so each test
    // begins with empty loader lists and no addressable operations.
    void SetUp() override {
        Write("catalog.json", R"({"entries": [
            {"key": "Assets/FPS/Res/HotFix/Configs/a.json", "file": "packaged/a.json", "type": "TextAsset"},
            {"key": "Sounds/shot.mp3", "file": "packaged/shot.mp3", "type": "AudioClip"},
            {"key": "Textures/white.png", "file": "packaged/white.png", "type": "Texture2D"}]})");
        Write("packaged/a.json", R"({"from":"packaged"})");
        Copy("addressables/FPS/Res/Sounds/gunshot.mp3", "packaged/shot.mp3");
        Copy("resources/Textures/white.png", "packaged/white.png");
        // This script lies under resources and has no catalog entry, so it is reached through the
        // LoadStringAsync form that takes no layer.
        Write("resources/Lua/start.lua", "return 'built in'");
        EngineTest::SetUp();
        Fresh();
    }
    // The services are let go while the engine is still up; the base TearDown must come second.
    void TearDown() override {
        Fresh();
        EngineTest::TearDown();
    }
    engine::EngineSettings Settings() override {
        auto s = EngineTest::Settings();
        s.contentRoot = Scratch();
        return s;
    }
    // Goes from holder to held: first the service with its loader, then the addressable
    // operations, and last the resources that nothing refers to any more.
    static void Fresh() {
        Service::Reset();
        Addressables::Shutdown();
        engine::Resources::UnloadUnusedAssets();
    }

    Framework::LoadService& Loader() { return Service::LOADER(); }
    // Both writers ask AssetService for the path, so a test names only the asset id and the file
    // lands in that layer's cache folder.
    void WritePatch(const std::string& id, const std::string& bytes) { WriteFile(AssetService::GetPatchCacheUri(id), bytes); }
    void WriteRemote(const std::string& id, const std::string& bytes) { WriteFile(AssetService::GetRemoteCacheUri(id), bytes); }
    static void WriteFile(const fs::path& file, const std::string& bytes) {
        // An output stream does not create folders, so the parents must exist first. Binary mode
        // keeps audio and image bytes unaltered, and the temporary stream closes at the end of its
        // statement, so the file is complete when the caller goes on to load it.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string rather than failing.
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string PackagedBytes(const std::string& rel) { return ReadFile(Scratch() / rel); }

    // Runs frames until the task is done and hands back its result (rethrowing its error).
    template <class T>
    T Await(engine::Task<T> task) {
        // An ASSERT macro returns void and cannot be used in a function that returns T, so this is
        // an EXPECT. The error of a failed task comes out of Result on the next line, which is
        // what the EXPECT_THROW checks rely on.
        EXPECT_TRUE(vtest::StepUntil(*engine_, [&] { return task.IsCompleted(); }));
        return task.Result();
    }
};

TEST_F(LoadServiceTest, PackagedLoadsAreListedPerLoadAndGivenBackTogether) {
    EXPECT_EQ(Await(Loader().LoadStringAsync(kDoc, AssetLoadType::Local)), R"({"from":"packaged"})");
    auto bytes = Await(Loader().LoadBytesAsync(kDoc, AssetLoadType::Local));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), R"({"from":"packaged"})");
    engine::AudioClip* clip = Await(Loader().LoadAudioClipAsync("Sounds/shot.mp3", AssetLoadType::Local));
    engine::Texture2D* texture = Await(Loader().LoadTextureAsync("Textures/white.png", AssetLoadType::Local));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_GT(clip->samples(), 0);

    // One entry and one addressable reference per load: the text asset twice.
    EXPECT_EQ(Loader().textAssets().size(), 2u);
    EXPECT_EQ(Loader().audioAssets().size(), 1u);
    EXPECT_EQ(Loader().textureAssets().size(), 1u);
    EXPECT_EQ(Addressables::ReferenceCount(kDoc), 2);

    // Starting a scene load empties all three lists and returns one reference per entry, so the
    // document, loaded as text and as bytes, drops from 2 to 0. The clip and texture pointers are
    // not used past this point.
    Loader().OnSceneLoadStart();
    EXPECT_TRUE(Loader().textAssets().empty());
    EXPECT_TRUE(Loader().audioAssets().empty());
    EXPECT_TRUE(Loader().textureAssets().empty());
    EXPECT_EQ(Addressables::ReferenceCount(kDoc), 0);
    EXPECT_EQ(Addressables::ReferenceCount("Sounds/shot.mp3"), 0);
    EXPECT_EQ(Addressables::ReferenceCount("Textures/white.png"), 0);
    // The total also covers operations under keys that the three checks above do not name.
    EXPECT_EQ(Addressables::OperationCount(), 0u);
}

TEST_F(LoadServiceTest, WhatNoLayerHoldsIsNullSilentlyAndTouchesNoAddressables) {
    vtest::LogRecorder log;
    // This key is in no catalog entry, so even the packaged layer has nothing to offer. The result
    // tests as false when nothing was found and compares with a string otherwise.
    EXPECT_FALSE(Await(Loader().LoadStringAsync("Assets/FPS/Res/HotFix/Configs/none.json", AssetLoadType::Local)));
    EXPECT_FALSE(Await(Loader().LoadStringAsync(kDoc, AssetLoadType::Patch)));
    EXPECT_FALSE(Await(Loader().LoadBytesAsync(kDoc, AssetLoadType::Patch)));
    EXPECT_EQ(Await(Loader().LoadAudioClipAsync("Sounds/shot.mp3", AssetLoadType::Patch)), nullptr);
    EXPECT_EQ(Await(Loader().LoadTextureAsync("Textures/white.png", AssetLoadType::Patch)), nullptr);
    // The value 9 matches none of the layers used in these tests, and it too gives an empty result
    // instead of an error.
    EXPECT_FALSE(Await(Loader().LoadStringAsync(kDoc, static_cast<AssetLoadType>(9))));
    EXPECT_EQ(Addressables::OperationCount(), 0u);
    EXPECT_TRUE(Loader().textAssets().empty());
    // Only errors are ruled out; other kinds of log lines may appear.
    for (auto& line : log.lines) EXPECT_NE(line.type, engine::LogType::Error) << line.text;
}

TEST_F(LoadServiceTest, PatchAndRemoteFilesAreReadAsTheirLayerSaysAndNeverListed) {
    // The same key now has three different texts, packaged, patch and remote, so reading the wrong
    // layer would show in the result.
    WritePatch(kDoc, R"({"from":"patch"})");
    WriteRemote(kDoc, R"({"from":"remote"})");
    EXPECT_EQ(Await(Loader().LoadStringAsync(kDoc, AssetLoadType::Patch)), R"({"from":"patch"})");
    EXPECT_EQ(Await(Loader().LoadStringAsync(kDoc, AssetLoadType::Remote)), R"({"from":"remote"})");
    // Bytes and clips have no remote layer, even when a cached remote file exists.
    EXPECT_FALSE(Await(Loader().LoadBytesAsync(kDoc, AssetLoadType::Remote)));
    // The cached file is a valid clip, so the null below comes from the layer rule and not from a
    // failed decode.
    WriteRemote("Sounds/shot.mp3", PackagedBytes("packaged/shot.mp3"));
    EXPECT_EQ(Await(Loader().LoadAudioClipAsync("Sounds/shot.mp3", AssetLoadType::Remote)), nullptr);

    // The clip is read through a file:// request, so a blank or '#' in its path must not matter.
    WritePatch("Sounds/my shot#1.mp3", PackagedBytes("packaged/shot.mp3"));
    // Left unescaped in a URL, the '#' would begin a fragment and the request would look for a
    // file named "my shot".
    engine::AudioClip* clip = Await(Loader().LoadAudioClipAsync("Sounds/my shot#1.mp3", AssetLoadType::Patch));
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.0f);

    WriteRemote("Textures/white.png", PackagedBytes("packaged/white.png"));
    engine::Texture2D* texture = Await(Loader().LoadTextureAsync("Textures/white.png", AssetLoadType::Remote));
    ASSERT_NE(texture, nullptr);
    // Checking a pixel shows that the image was really decoded, not merely that a texture object
    // came back.
    EXPECT_EQ(texture->GetPixel32(0, 0), (engine::Color32{255, 255, 255, 255}));
    // The file requests made for the clip must be finished and released by the time the loads are
    // done.
    EXPECT_EQ(engine::WebRequest::LiveTransferCount(), 0);

    EXPECT_TRUE(Loader().audioAssets().empty());
    EXPECT_TRUE(Loader().textureAssets().empty());
    EXPECT_EQ(Addressables::OperationCount(), 0u);
}

TEST_F(LoadServiceTest, FilesThatDoNotDecodeAndFailedPackagedLoadsFailTheTask) {
    // These files exist but hold no usable data. That fails the task, unlike a missing file, which
    // gives a null result.
    WritePatch("Sounds/bad.mp3", "not audio");
    WritePatch("Textures/bad.png", "not an image");
    EXPECT_THROW(Await(Loader().LoadAudioClipAsync("Sounds/bad.mp3", AssetLoadType::Patch)), std::runtime_error);
    EXPECT_THROW(Await(Loader().LoadTextureAsync("Textures/bad.png", AssetLoadType::Patch)), std::runtime_error);
    // The key has a location, but not one that loads as a texture: the addressable error goes
    // to the caller and the failed load gives its reference back.
    EXPECT_THROW(Await(Loader().LoadTextureAsync(kDoc, AssetLoadType::Local)), engine::AddressableError);
    EXPECT_EQ(Addressables::ReferenceCount(kDoc), 0);
    EXPECT_TRUE(Loader().textureAssets().empty());
}

TEST_F(LoadServiceTest, LatestLocalTakesThePatchOnlyWhenItsVersionIsGreater) {
    auto& assets = Service::ASSET();
    // The version tables are filled by hand, since LatestLocal decides by comparing them and not
    // by which files exist.
    assets.localVersions.Set(AssetItemConfig{kDoc, 2, ""});
    assets.localVersions.Set(AssetItemConfig{"Textures/white.png", 1, ""});
    WritePatch(kDoc, R"({"from":"patch"})");
    WritePatch("Textures/white.png", "not an image");  // would fail if it were read

    // Patch and packaged versions are equal here, 2 against 2 and 1 against 1, and a tie goes to
    // the packaged asset.
    assets.patchVersions.Set(AssetItemConfig{kDoc, 2, ""});
    assets.patchVersions.Set(AssetItemConfig{"Textures/white.png", 1, ""});
    EXPECT_EQ(Await(Loader().LoadStringAsync(kDoc, AssetLoadType::LatestLocal)), R"({"from":"packaged"})");
    EXPECT_NE(Await(Loader().LoadTextureAsync("Textures/white.png", AssetLoadType::LatestLocal)), nullptr);

    // Setting the same path again replaces its entry, so the document is now 3 against 2 and the
    // patch is taken.
    assets.patchVersions.Set(AssetItemConfig{kDoc, 3, ""});
    EXPECT_EQ(Await(Loader().LoadStringAsync(kDoc, AssetLoadType::LatestLocal)), R"({"from":"patch"})");
    auto bytes = Await(Loader().LoadBytesAsync(kDoc, AssetLoadType::LatestLocal));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), R"({"from":"patch"})");
    // A patch entry for an asset that was never packaged is newer than nothing.
    WritePatch("Sounds/new.mp3", PackagedBytes("packaged/shot.mp3"));
    // Version 0 is enough, because an asset missing from the packaged table counts as version -1.
    assets.patchVersions.Set(AssetItemConfig{"Sounds/new.mp3", 0, ""});
    EXPECT_NE(Await(Loader().LoadAudioClipAsync("Sounds/new.mp3", AssetLoadType::LatestLocal)), nullptr);

    // The document was loaded three times, but two of those came from the patch. Patch loads take
    // no addressable reference, so they leave nothing to give back.
    EXPECT_EQ(Loader().textAssets().size(), 1u);  // only the packaged load is listed
    EXPECT_EQ(Loader().textureAssets().size(), 1u);
}

TEST_F(LoadServiceTest, ScriptTextPrefersANonBlankNewerPatchFileOverTheBuiltInResource) {
    auto& assets = Service::ASSET();
    // With both version tables empty, the form without a layer falls back to the built-in
    // resource.
    EXPECT_EQ(Await(Loader().LoadStringAsync("Lua/start")), "return 'built in'");
    // Scripts are versioned by their archive's entry, while the file read is the unpacked one:
    // "Lua/start" maps to assets/Lua/start.txt. Patch 5 against packaged 4 makes that file
    // eligible.
    assets.localVersions.Set(AssetItemConfig{"assets/Lua.zip", 4, ""});
    assets.patchVersions.Set(AssetItemConfig{"assets/Lua.zip", 5, ""});
    // The patch is newer, but its text is only whitespace, so the built-in script is still used.
    WritePatch("assets/Lua/start.txt", " \n\t ");
    EXPECT_EQ(Await(Loader().LoadStringAsync("Lua/start")), "return 'built in'");
    WritePatch("assets/Lua/start.txt", "return 'patched'");
    EXPECT_EQ(Await(Loader().LoadStringAsync("Lua/start")), "return 'patched'");
    // A build that ships the same or a newer archive reads its own scripts; so does one whose
    // patch table does not account for the file at all.
    for (int64_t packaged : {5, 6}) {
        // The patch entry stays at 5, so the pairs tried are 5 against 5 and 6 against 5, and
        // neither makes the patch newer.
        assets.localVersions.Set(AssetItemConfig{"assets/Lua.zip", packaged, ""});
        EXPECT_EQ(Await(Loader().LoadStringAsync("Lua/start")), "return 'built in'") << packaged;
    }
    // The patched file is still on disk, yet without a table entry it is not read.
    assets.patchVersions.Clear();
    EXPECT_EQ(Await(Loader().LoadStringAsync("Lua/start")), "return 'built in'");
    // A plain patched text file is judged by its own entry.
    assets.patchVersions.Set(AssetItemConfig{"assets/Lua/start.txt", 1, ""});
    // The packaged archive is still at version 6 from the loop, but the text file's own entry has
    // no packaged counterpart, so its version 1 wins.
    EXPECT_EQ(Await(Loader().LoadStringAsync("Lua/start")), "return 'patched'");
    // With neither a patch nor a built-in resource this form throws, whereas the layered form
    // gives an empty result.
    EXPECT_THROW(Await(Loader().LoadStringAsync("Lua/absent")), std::runtime_error);
}

TEST_F(LoadServiceTest, ScriptsLoadThroughCallbacksAndAFailingCallbackIsOnlyLogged) {
    // The registration has to be added before BuildRegistry is called, or the state would lack the
    // loader and the layer names the script uses.
    engine::lua::AddRegistration("assets", &RegisterAssetsLua);
    engine::lua::State state;
    state.Register(engine::lua::BuildRegistry());
    WritePatch("Textures/bad.png", "not an image");
    Service::ASSET().patchVersions.Set(AssetItemConfig{kDoc, 1, ""});
    vtest::LogRecorder log;
    // Each callback leaves its outcome in the global table got, which is checked after the loads
    // have run. Nothing found arrives as nil with no error, while a failed load arrives as nil
    // plus a message.
    state.DoString(R"(
        got = {}
        local loader = Service.LOADER
        local doc = "Assets/FPS/Res/HotFix/Configs/a.json"
        loader:LoadStringAsync(doc, AssetLoadType.Local, function(text) got.text = text end)
        loader:LoadBytesAsync(doc, AssetLoadType.Remote, function(b, err) got.none = b == nil and err == nil end)
        loader:LoadTextureAsync("Textures/white.png", AssetLoadType.Local, function(t) got.width = t.width end)
        loader:LoadTextureAsync("Textures/bad.png", AssetLoadType.Patch, function(t, err) got.failed = t == nil and err end)
        loader:LoadStringAsync("Lua/start", function(text) error("script bug") end)
        got.patchNewer = Service.ASSET:HasPatchUpdate(doc)
        got.patchVersion = Service.ASSET:GetPatchVersion(doc).version
        got.absent = Service.ASSET:GetRemoteVersion(doc) == nil
    )");
    // The callbacks get five frames to run before the table is read.
    Frames(5);
    auto got = state.Global<engine::lua::Table>("got");
    EXPECT_EQ(got.Get<std::string>("text"), R"({"from":"packaged"})");
    EXPECT_TRUE(got.Get<bool>("none"));
    EXPECT_EQ(got.Get<int>("width"), 4);
    // The script stores the message only if the texture was nil, so this checks both the failure
    // and that the message names the file.
    EXPECT_NE(got.Get<std::string>("failed").find("bad.png"), std::string::npos);
    EXPECT_TRUE(got.Get<bool>("patchNewer"));  // not packaged in the tables: any patch version is newer
    EXPECT_EQ(got.Get<int>("patchVersion"), 1);
    EXPECT_TRUE(got.Get<bool>("absent"));
    // The error raised inside the callback is caught and logged under the method's name, and the
    // other callbacks still deliver.
    EXPECT_TRUE(log.Contains("LoadService.LoadStringAsync: ")) << "the script's error is logged";
    // Only the Local text load is listed; the built-in script does not come through the catalog.
    EXPECT_EQ(Loader().textAssets().size(), 1u);
}

}  // namespace
