#pragma once
// A development aid for screenshots with lens flares: the P key asks for a screenshot of the
// screen into "<persistent data folder>/screenshot.png", and the flare is brought up to date on
// the repaints of the next FLAREFRAMES frames so it shows in the picture.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/LensFlareEmitter.h"

class FlareInjection : public engine::Behaviour {
public:
    static constexpr int FLAREFRAMES = 2;

    engine::Ref<engine::LensFlareEmitter> Flare;
    bool renderScreenshot = false;
    int frames = 0;
    std::string path;

    template <class V>
    void Fields(V& v) {
        v("Flare", Flare);
    }

    void Start() override;
    void Update() override;
    void OnGUI() override;
};
