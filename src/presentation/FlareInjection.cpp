/*
 * P starts a capture and resets the frame count; Update counts frames, and OnGUI refreshes the
 * flare on repaints until the count reaches FLAREFRAMES.
 */
#include "presentation/FlareInjection.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/render/GL.h"

void FlareInjection::Start() {
    // The persistent data folder: the application's own folder is read-only on a phone.
    path = engine::Application::persistentDataPath() + "/" + "screenshot" + ".png";
}

void FlareInjection::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::P)) {
        engine::ScreenCapture::CaptureScreenshot(path, 1);
        renderScreenshot = true;
        frames = 0;
    }
    if (renderScreenshot) ++frames;
}

void FlareInjection::OnGUI() {
    const engine::Event* e = engine::Event::current();
    if (!renderScreenshot || !e || e->type != engine::EventType::Repaint) return;
    if (Flare) Flare->UpdateFlare();
    // The key's own frame already counts as 1: 1 < 2 continues, 2 < 2 stops.
    renderScreenshot = frames < FLAREFRAMES;
}
