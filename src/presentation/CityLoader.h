#pragma once
// Reveals a city a few meshes per frame, so that a large city appears over `totalTime` seconds
// (at an assumed 60 frames a second) instead of in one heavy frame, and reports the progress.
// The city's meshes are authored inactive; the loader only ever shows them (or, on request,
// shows or hides the whole city at once).
//
// Progress after each reveal frame is loadedIdx / number of meshes, so the last report may pass
// 1 (12 / 10 with 10 meshes at 3 a frame), and one more report follows an exact 1. A city
// without meshes reports 1 once.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

class CityLoader : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> CityNode;
    // The city's meshes in hierarchy order, inactive ones included (collected when it wakes).
    std::vector<engine::Ref<engine::MeshFilter>> objs;
    int loadNumPerFrame = 1;
    int totalTime = 1;
    int loadedIdx = 0;
    std::function<void(float)> onLoadingProgress;

    template <class V>
    void Fields(V& v) {
        v("CityNode", CityNode);
        v("loadNumPerFrame", loadNumPerFrame);
        v("totalTime", totalTime);
        v("loadedIdx", loadedIdx);
    }

    void Awake() override;
    void Update() override;

    // Hides every mesh of the city (collecting them first if need be).
    void HideBuildings();
    // Collects the meshes afresh and shows, respectively hides, all of them; the reveal's place
    // (loadedIdx) stays.
    void ShowBuilding();
    void HideBuilding();

    // loadedIdx / number of meshes as the reveal reports it (1 for a city without meshes).
    float progress() const;

private:
    void Collect();
    void SetAll(bool active);
    bool collected_ = false;
};
