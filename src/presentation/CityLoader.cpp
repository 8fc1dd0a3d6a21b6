/*
 * Reveals a city's meshes in equal batches, one batch per Update. Awake collects the mesh filters
 * under CityNode, works out the batch size and switches off the cameras below this object; Update
 * then advances loadedIdx through objs and reports progress.
 */
#include "presentation/CityLoader.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

void CityLoader::Collect() {
    // Set even when CityNode is missing, so HideBuildings does not collect again and repeat the
    // error.
    collected_ = true;
    objs.clear();
    if (!CityNode) {
        engine::Log::Error("CityLoader: '" + gameObject()->name() + "' has no CityNode; there is nothing to reveal");
        return;
    }
    for (auto* filter : CityNode->gameObject()->GetComponentsInChildren<engine::MeshFilter>(true))
        objs.emplace_back(filter);
}

void CityLoader::Awake() {
    Collect();
    // The batch size uses whole-number division: 1200 meshes over 10 seconds give 2 a frame, while
    // 100 meshes give 0, raised to 1 so that loading advances.
    const int count = static_cast<int>(objs.size());
    // 60 frames a second assumed; a total time of 0 (or less) reveals one mesh a frame.
    loadNumPerFrame = totalTime > 0 ? std::max(1, count / (totalTime * 60)) : 1;
    engine::Log::Info("objs.Length " + std::to_string(count) + "   loadNumPerFrame=" + std::to_string(loadNumPerFrame));
    for (auto* camera : gameObject()->GetComponentsInChildren<engine::Camera>(false)) camera->gameObject()->SetActive(false);
}

void CityLoader::Update() {
    const int count = static_cast<int>(objs.size());
    if (loadedIdx > count) return;
    const int end = loadedIdx + loadNumPerFrame;
    for (int i = loadedIdx; i < std::min(end, count); ++i)
        if (objs[i]) objs[i]->gameObject()->SetActive(true);
    loadedIdx = end;
    if (onLoadingProgress) onLoadingProgress(progress());
}

float CityLoader::progress() const {
    // Nothing to load counts as finished, which also avoids dividing by zero.
    if (objs.empty()) return 1.0f;
    return static_cast<float>(loadedIdx) / static_cast<float>(objs.size());
}

void CityLoader::HideBuildings() {
    if (!collected_) Collect();
    SetAll(false);
}

void CityLoader::ShowBuilding() {
    // Collects afresh, unlike HideBuildings, so meshes added under CityNode since the last
    // collection are included.
    Collect();
    SetAll(true);
}

void CityLoader::HideBuilding() {
    Collect();
    SetAll(false);
}

void CityLoader::SetAll(bool active) {
    for (auto& filter : objs)
        if (filter) filter->gameObject()->SetActive(active);
}
