#pragma once
// A light as state: kind, colour, intensity, range and shadows. Nothing is lit.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightmapBakeType { Mixed = 1, Baked = 2, Realtime = 4 };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    float range = 10.0f;
    // Full cone angle of a spot light, in degrees.
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
    int cullingMask = -1;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("color", color);
        v("intensity", intensity);
        v("bounceIntensity", bounceIntensity);
        v("range", range);
        v("spotAngle", spotAngle);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
        v("lightmapBakeType", lightmapBakeType);
        v("cullingMask", cullingMask);
    }
};

}  // namespace engine
