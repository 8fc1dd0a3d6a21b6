#pragma once
// The render state of one engine and its pass in the frame's render slot: cameras in depth
// order, lens flares following their cameras, the gizmo pass when the engine is asked to draw
// gizmos (the setting "gizmos"), the GUI pass (Layout, then Repaint) and the screenshots asked
// for during the frame.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Camera;
class LensFlareEmitter;
class Terrain;

class RenderState {
public:
    static constexpr FrameSlot kSlot = FrameSlot::Render;
    static RenderState& Current();

    explicit RenderState(Engine& engine);
    void OnFrameSlot();

    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    std::vector<Camera*> Cameras() const;
    Camera* MainCamera() const;
    void AddFlare(LensFlareEmitter* f);
    void RemoveFlare(LensFlareEmitter* f);
    void AddTerrain(Terrain* t);
    void RemoveTerrain(Terrain* t);
    std::vector<Terrain*> Terrains() const;

    RenderSettings renderSettings;
    LightmapSettings lightmapSettings;
    RenderTargetState screen;
    Ref<Camera> currentCamera;
    Event guiEvent;
    bool inGuiPass = false;
    struct Screenshot {
        std::string path;
        int superSize;
    };
    std::vector<Screenshot> screenshots;
    // Whether the pass runs OnDrawGizmos every frame (the engine setting "gizmos" is on).
    bool drawGizmos = false;

private:
    void RenderCameras();
    void RunGuiPass();
    void WriteScreenshots();

    Engine& engine_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<LensFlareEmitter>> flares_;
    std::vector<Ref<Terrain>> terrains_;
    std::vector<Behaviour*> guiBehaviours_;  // the GUI pass's list, kept to reuse its storage
};

}  // namespace engine
