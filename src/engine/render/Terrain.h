#pragma once
// A terrain as far as lighting sees it: its slot in the scene's lightmaps.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Terrain : public Behaviour {
public:
    // The first enabled terrain, and all of them, in the order they were enabled.
    static Terrain* activeTerrain();
    static std::vector<Terrain*> activeTerrains();

    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("lightmapIndex", lightmapIndex);
        v("lightmapScaleOffset", lightmapScaleOffset);
    }
};

}  // namespace engine
