// The cameras of the shipped scenes: the background camera on the launcher's UI root, which
// survives every scene change behind the UI, and the shooting scene's own camera, which is the
// main camera there and sees as far as a shot is traced.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "support/EngineFixture.h"

namespace {

using engine::Json;

// The object at `path` ("UIRoot/BgCamera") of a shipped scene file, as a template of its own.
Json ShippedObject(const std::string& scene, const std::string& path) {
    std::ifstream in(std::filesystem::path(VANTAGE_CONTENT_DIR) / "scenes" / (scene + ".json"));
    Json doc = Json::parse(in);
    const Json* level = &doc["objects"];
    const Json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = nullptr;
        for (const auto& o : *level)
            if (o.value("name", "") == name) found = &o;
        if (!found) throw std::runtime_error(scene + " has no object " + path);
        if (slash == std::string::npos) break;
        level = &(*found)["children"];
        start = slash + 1;
    }
    return Json{{"root", *found}};
}

class SceneCameras : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterRenderModule();
        engine::RegisterAudioModule();
    }
    engine::Camera* Build(const std::string& scene, const std::string& path) {
        auto tpl = engine::SceneLoader::ParseTemplate(ShippedObject(scene, path), path, scene);
        engine::GameObject* go = engine::SceneLoader::Build(*tpl, nullptr);
        return go->GetComponent<engine::Camera>();
    }
};

TEST_F(SceneCameras, TheBackgroundCameraSitsBehindTheShootingScenesMainCamera) {
    engine::Camera* background = Build("GameLauncher", "UIRoot/BgCamera");
    ASSERT_NE(background, nullptr);
    EXPECT_NE(background->gameObject()->tag, "MainCamera") << "the shooting scene's camera is the main one";
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::allCameras(), std::vector<engine::Camera*>{background});

    engine::Camera* player = Build("FpsScene", "PlayerCamera");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(engine::Camera::main(), player);
    EXPECT_LT(background->depth, player->depth) << "rendered first, so the scene's view covers it";
    // A shot is traced 2000 units; what it can hit is in view.
    EXPECT_GE(player->farClipPlane, 2000.0f);
    EXPECT_NE(player->gameObject()->GetComponent<engine::AudioListener>(), nullptr);
}

}  // namespace
