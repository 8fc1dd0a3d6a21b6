/*
 * Runs one engine's render slot and holds the state behind GL, ScreenCapture and Event. Rendering
 * is bookkeeping here: a camera's clear updates the screen's colour and counters, and a screenshot
 * is an image filled with that single colour. Cameras, flares and terrains are registered through
 * the Add and Remove methods in lists of Refs, so an entry whose object is gone is skipped when
 * read and dropped at the next Add or Remove on its list.
 */
#include "engine/render/RenderState.h"

#include <algorithm>

#include <stb/stb_image_write.h>

#include "engine/core/Application.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Gizmos.h"
#include "engine/render/LensFlareEmitter.h"
#include "engine/render/Terrain.h"
#include "engine/resources/Texture2D.h"

namespace engine {

RenderState& RenderState::Current() { return EngineLocal<RenderState>(); }

RenderSettings& RenderSettings::Current() { return RenderState::Current().renderSettings; }
LightmapSettings& LightmapSettings::Current() { return RenderState::Current().lightmapSettings; }

RenderState::RenderState(Engine& engine) : engine_(engine) {
    std::string g = engine.settings().Option("gizmos");
    // The match is exact and case-sensitive: "on" turns gizmos on, while "ON" or an unset option
    // leaves them off. The option is read only here, at construction.
    drawGizmos = g == "1" || g == "true" || g == "on" || g == "yes";
}

// --- Cameras and flares -----------------------------------------------------------------

namespace {
// Adding an item already listed changes nothing, so it keeps its place; that order decides
// MainCamera and ties in camera depth.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    if (std::none_of(list.begin(), list.end(), [item](const Ref<T>& r) { return r.get() == item; }))
        list.emplace_back(item);
}
template <class T>
void Remove(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.get() == item; });
}
}  // namespace

void RenderState::AddCamera(Camera* c) { AddOnce(cameras_, c); }
void RenderState::RemoveCamera(Camera* c) { Remove(cameras_, c); }
void RenderState::AddFlare(LensFlareEmitter* f) { AddOnce(flares_, f); }
void RenderState::RemoveFlare(LensFlareEmitter* f) { Remove(flares_, f); }
void RenderState::AddTerrain(Terrain* t) { AddOnce(terrains_, t); }
void RenderState::RemoveTerrain(Terrain* t) { Remove(terrains_, t); }

std::vector<Terrain*> RenderState::Terrains() const {
    std::vector<Terrain*> out;
    for (auto& t : terrains_)
        if (t && t->isActiveAndEnabled()) out.push_back(t.get());
    return out;
}

std::vector<Camera*> RenderState::Cameras() const {
    std::vector<Camera*> out;
    for (auto& c : cameras_)
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    return out;
}

// The first match in registration order wins, whatever its depth; null when no active, enabled
// camera has the tag.
Camera* RenderState::MainCamera() const {
    for (auto& c : cameras_)
        if (c && c->isActiveAndEnabled() && c->gameObject()->tag == "MainCamera") return c.get();
    return nullptr;
}

// --- The pass ---------------------------------------------------------------------------

void RenderState::OnFrameSlot() {
    // Screenshots come last so that they show the frame's final colour and include requests made
    // during OnGUI.
    RenderCameras();
    if (drawGizmos) Gizmos::RunPass();
    RunGuiPass();
    WriteScreenshots();
}

void RenderState::RenderCameras() {
    std::vector<Camera*> order = Cameras();
    // Lower depths render first, so the colour clear of the highest depth is what remains. Ties
    // keep registration order: A (1), B (0), C (1) render as B, A, C.
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : order) {
        Ref<Camera> alive(cam);
        if (!alive || !cam->isActiveAndEnabled()) continue;
        currentCamera = alive;
        switch (cam->clearFlags) {
            case CameraClearFlags::SolidColor: GL::Clear(true, true, cam->backgroundColor); break;
            // Only depth is cleared, so the screen keeps its earlier colour and the colour passed
            // here is ignored.
            case CameraClearFlags::Skybox: GL::Clear(true, false, cam->backgroundColor); break;
            case CameraClearFlags::Depth: GL::Clear(true, false, cam->backgroundColor); break;
            case CameraClearFlags::Nothing: break;
        }
        ++cam->renderedFrames_;
        // Flares follow the camera they render for, or the main camera when they name none.
        std::vector<Ref<LensFlareEmitter>> flares = flares_;
        // Walks a copy of the list, so a flare added or removed during an update cannot invalidate
        // the loop.
        for (auto& f : flares) {
            if (!f || !f->isActiveAndEnabled()) continue;
            // A flare whose own camera was destroyed falls back to the main camera; with no main
            // camera either, it is not updated.
            Camera* target = f->renderCamera ? f->renderCamera.get() : MainCamera();
            if (target == cam) f->UpdateFlare();
        }
    }
    currentCamera.reset();
}

void RenderState::RunGuiPass() {
    // The list is kept from frame to frame: a pass allocates nothing once it has grown. A
    // behaviour whose OnGUI is the default marked itself on its first pass and is left out.
    engine_.GuiBehaviours(guiBehaviours_);
    inGuiPass = true;
    // Events form the outer loop: every behaviour gets its Layout before the first one gets
    // Repaint.
    for (EventType type : {EventType::Layout, EventType::Repaint}) {
        for (Behaviour* b : guiBehaviours_) {
            if (!Ref<Behaviour>(b) || !b->isActiveAndEnabled()) continue;
            // Set again for each call because all behaviours share this one event, and a handler
            // may have changed its type.
            guiEvent.type = type;
            GuardedCall(*b, "OnGUI", [b] { b->OnGUI(); });
        }
    }
    inGuiPass = false;
}

void RenderState::WriteScreenshots() {
    // Requests are taken out before writing, so each is tried once and a failed write is not
    // repeated next frame.
    auto pending = std::move(screenshots);
    screenshots.clear();
    for (const Screenshot& shot : pending) {
        auto image = ScreenCapture::CaptureScreenshotAsTexture(shot.superSize);
        const auto& pixels = image->GetPixels32();
        // Rows are kept bottom first; PNG rows go top first.
        int w = image->width(), h = image->height();
        std::vector<Color32> flipped(pixels.size());
        // With three rows, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                        flipped.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
        if (!stbi_write_png(shot.path.c_str(), w, h, 4, flipped.data(), w * 4))
            Log::Error("ScreenCapture: cannot write the screenshot '" + shot.path + "'");
    }
}

// --- GL, ScreenCapture, Event -----------------------------------------------------------

void GL::Clear(bool clearDepth, bool clearColor, Color backgroundColor, float) {
    RenderState& s = RenderState::Current();
    if (clearColor) {
        s.screen.color = backgroundColor;
        ++s.screen.colorClears;
    }
    if (clearDepth) ++s.screen.depthClears;
    // With both flags false nothing changes, including the frame number.
    if (clearColor || clearDepth) s.screen.lastClearFrame = Engine::Current().frameCount;
}

const RenderTargetState& GL::screen() { return RenderState::Current().screen; }

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    RenderState::Current().screenshots.push_back({path, std::clamp(superSize, 1, 8)});
}

// The size is at least one pixel each way before scaling: a 0 by 0 screen with superSize 2 gives a
// 2 by 2 image.
std::unique_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture(int superSize) {
    superSize = std::clamp(superSize, 1, 8);
    auto tex = std::make_unique<Texture2D>(std::max(1, Screen::width()) * superSize,
                                           std::max(1, Screen::height()) * superSize);
    Color c = RenderState::Current().screen.color;
    c.a = 1;  // the screen is opaque
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) tex->SetPixel(x, y, c);
    tex->set_name("Screenshot");
    return tex;
}

// Null outside the GUI pass. The pointer leads to the shared event, whose type changes as the pass
// goes on.
Event* Event::current() {
    RenderState& s = RenderState::Current();
    return s.inGuiPass ? &s.guiEvent : nullptr;
}

}  // namespace engine
