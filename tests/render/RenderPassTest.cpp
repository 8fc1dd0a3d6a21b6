// The render slot: cameras in depth order, GUI and gizmo passes, screenshots, lens flares, and
// the lighting state a scene sets.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Gizmos.h"
#include "engine/render/LensFlareEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/resources/Texture2D.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Checks what one frame leaves behind in the render state, by stepping a whole engine with
// Frames() and then reading static state such as GL::screen(), Event::current() and
// Gizmos::shapes(). Small behaviours act as probes: one records the GUI events it receives,
// another draws a fixed set of gizmos whose count and order the tests rely on. Requests such as a
// screenshot are made before a frame and their results read after it. State that belongs to the
// engine is tested by replacing engine_ halfway through a test.
class RenderPass : public vtest::WorldTest {};

// Keeps each event type in the order received, over all frames, so a test can check both the
// sequence within a frame and the running total.
struct GuiProbe : Behaviour {
    std::vector<EventType> seen;
    void OnGUI() override { seen.push_back(Event::current()->type); }
};

struct LaneProbe : Behaviour {
    std::vector<Vector3> points{{0, 0, 0}, {10, 0, 0}, {10, 0, 5}};
    void OnDrawGizmos() override {
        Gizmos::set_color(Color::cyan());
        for (size_t i = 0; i < points.size(); ++i) {
            Gizmos::DrawWireSphere(points[i], 0.5f);
            if (i > 0) Gizmos::DrawLine(points[i - 1], points[i]);
        }
    }
};

TEST_F(RenderPass, CamerasClearInDepthOrderAndGuiSeesLayoutThenRepaint) {
    auto* back = GameObject::Create("back")->AddComponent<Camera>();
    auto* front = GameObject::Create("front")->AddComponent<Camera>();
    front->depth = 1;
    back->depth = 0;
    back->clearFlags = CameraClearFlags::SolidColor;
    back->backgroundColor = Color::red();
    front->clearFlags = CameraClearFlags::SolidColor;
    front->backgroundColor = Color::blue();
    auto* gui = GameObject::Create("gui")->AddComponent<GuiProbe>();
    Frames(1);
    EXPECT_TRUE(GL::screen().color == Color::blue());  // the deeper camera clears last
    EXPECT_EQ(back->renderedFrames(), 1);
    EXPECT_EQ(gui->seen, (std::vector<EventType>{EventType::Layout, EventType::Repaint}));
    EXPECT_EQ(Event::current(), nullptr);  // only during the pass
    EXPECT_EQ(Camera::current(), nullptr);
    // A colour-only clear to black (as a camera-clearing behaviour does) leaves depth alone.
    int depthClears = GL::screen().depthClears;
    // The first argument is depth and the second colour, which is why the depth clear count taken
    // just before must not move.
    GL::Clear(false, true, Color::black());
    EXPECT_TRUE(GL::screen().color == Color::black());
    EXPECT_EQ(GL::screen().depthClears, depthClears);
    // With the front camera off, the back camera's red is the last clear, and the front camera's
    // frame count stays at 1.
    front->set_enabled(false);
    Frames(1);
    EXPECT_TRUE(GL::screen().color == Color::red());
    EXPECT_EQ(front->renderedFrames(), 1);
}

struct Quiet : Behaviour {};

TEST_F(RenderPass, GuiPassSkipsBehavioursWithoutAGuiAndKeepsCallingThoseWithOne) {
    auto* quiet = GameObject::Create("quiet")->AddComponent<Quiet>();
    auto* gui = GameObject::Create("gui")->AddComponent<GuiProbe>();
    auto* late = GameObject::Create("late");
    late->SetActive(false);
    auto* lateGui = late->AddComponent<GuiProbe>();
    Frames(1);
    EXPECT_TRUE(quiet->HasNoGui());  // the default answered once and marked it
    EXPECT_FALSE(gui->HasNoGui());
    Frames(2);
    // Three frames so far, with two events in each, make six.
    EXPECT_EQ(gui->seen.size(), 6u);  // layout and repaint, every frame
    EXPECT_TRUE(lateGui->seen.empty());
    late->SetActive(true);  // an inactive behaviour was never asked, so it is not skipped
    Frames(1);
    EXPECT_EQ(lateGui->seen, (std::vector<EventType>{EventType::Layout, EventType::Repaint}));
}

TEST_F(RenderPass, ScreenshotIsWrittenAtTheEndOfTheFrame) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 1, 0, 0);
    // The capture below has a scale of 2, so a 64 x 32 screen gives a 128 x 64 image.
    Screen::SetResolution(64, 32, false);
    auto path = (dataDir / "screenshot.png").string();
    ScreenCapture::CaptureScreenshot(path, 2);
    // The capture call only queues the request; the file appears once a frame has run.
    EXPECT_FALSE(std::filesystem::exists(path));
    Frames(1);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto image = Texture2D::FromImage(bytes, "shot");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 128);
    EXPECT_EQ(image->height(), 64);
    // The background has alpha 0, yet the saved pixel is opaque.
    EXPECT_EQ(image->GetPixel32(5, 5), (Color32{0, 255, 0, 255}));
    // A path that cannot be written is an error in the log, not a failure of the frame.
    ScreenCapture::CaptureScreenshot((dataDir / "no/such/folder/x.png").string());
    Frames(1);
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("cannot write the screenshot"), std::string::npos);
}

TEST_F(RenderPass, GizmoPassRecordsWhatBehavioursDraw) {
    auto* lane = GameObject::Create("lane")->AddComponent<LaneProbe>();
    Frames(1);
    EXPECT_TRUE(Gizmos::shapes().empty());  // not asked for
    Gizmos::DrawLine({0, 0, 0}, {1, 1, 1});  // outside a pass: nothing
    Gizmos::RunPass();
    ASSERT_EQ(Gizmos::shapes().size(), 5u);
    EXPECT_EQ(Gizmos::shapes()[0].kind, GizmoShape::Kind::WireSphere);
    EXPECT_EQ(Gizmos::shapes()[0].radius, 0.5f);
    EXPECT_TRUE(Gizmos::shapes()[0].color == Color::cyan());
    EXPECT_EQ(Gizmos::shapes()[2].kind, GizmoShape::Kind::Line);
    EXPECT_EQ(Gizmos::shapes()[2].b, Vector3(10, 0, 0));
    lane->set_enabled(false);
    // Each pass starts from an empty list, so the five shapes of the previous pass are gone and
    // the disabled behaviour adds none.
    Gizmos::RunPass();
    EXPECT_TRUE(Gizmos::shapes().empty());
}

// Adds the "gizmos" option to the base settings, so the frame itself runs the pass that the plain
// fixture has to start with RunPass().
class GizmosAsked : public RenderPass {
    EngineSettings Settings() override {
        auto s = RenderPass::Settings();
        s.options["gizmos"] = "on";
        return s;
    }
};

TEST_F(GizmosAsked, EveryFrameRunsTheGizmoPass) {
    GameObject::Create("lane")->AddComponent<LaneProbe>();
    Frames(1);
    EXPECT_EQ(Gizmos::shapes().size(), 5u);
}

TEST_F(RenderPass, LensFlareFollowsItsRenderCamera) {
    auto* main = GameObject::Create("main")->AddComponent<Camera>();
    main->gameObject()->tag = "MainCamera";
    auto* scope = GameObject::Create("scope")->AddComponent<Camera>();
    // Turned half round about Y it faces -Z, which puts the flare at z = 20 behind it.
    scope->transform()->set_eulerAngles({0, 180, 0});  // looks back
    auto* flare = GameObject::Create("flare")->AddComponent<LensFlareEmitter>();
    flare->transform()->set_position({0, 0, 20});
    Frames(1);
    EXPECT_TRUE(flare->inView());  // the main camera sees it
    // The flare lies on the camera's axis, so it projects to the middle of the view.
    EXPECT_NEAR(flare->viewportPosition().x, 0.5f, 1e-5);
    EXPECT_EQ(flare->intensity(), 1.0f);
    flare->SetCamera(scope);
    Frames(1, 0.1f);
    EXPECT_FALSE(flare->inView());
    // One 0.1 s frame at that rate takes 0.3 off the full intensity of 1.
    EXPECT_NEAR(flare->intensity(), 0.7f, 1e-4);  // fading out at 3 per second
    int updates = flare->updateCount();
    flare->UpdateFlare();  // once more in the same frame: no further fade
    // The count goes up with each call, while the fade advances only once per frame.
    EXPECT_EQ(flare->updateCount(), updates + 1);
    EXPECT_NEAR(flare->intensity(), 0.7f, 1e-4);
    flare->set_enabled(false);  // closed
    Frames(1);
    // The disabled flare gets no update from the frame, so the count still includes just the
    // manual call.
    EXPECT_EQ(flare->updateCount(), updates + 1);
}

TEST_F(RenderPass, AmbientLightAndSkyColourAreOneSettingPerEngine) {
    RenderSettings& rs = RenderSettings::Current();
    EXPECT_EQ(rs.ambientMode, AmbientMode::Skybox);
    // The ambient light and the sky colour are two names for one value, so this write and the one
    // to ambientSkyColor below are each read back through the other name.
    rs.set_ambientLight(Color::red());
    EXPECT_TRUE(rs.ambientSkyColor == Color::red());
    rs.ambientSkyColor = Color::blue();
    EXPECT_TRUE(rs.ambientLight() == Color::blue());
    rs.fog = true;
    LightmapSettings::Current().lightmaps.resize(2);
    auto* terrain = GameObject::Create("t")->AddComponent<Terrain>();
    EXPECT_EQ(Terrain::activeTerrain(), terrain);
    // A second engine starts from the defaults.
    engine_.reset();
    // The old engine is already destroyed here; assignment alone would build the new one while the
    // old still existed. Settings are fetched through Current() again from here on, because rs was
    // taken from the first engine.
    engine_ = std::make_unique<Engine>(Settings());
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_TRUE(LightmapSettings::Current().lightmaps.empty());
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

}  // namespace
