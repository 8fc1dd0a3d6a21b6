#pragma once
// The scene-wide lighting state of the running engine: ambient light, skybox and fog
// (RenderSettings), and the baked lightmaps and light probes (LightmapSettings). Nothing is lit;
// every value set is held for the code and tests that read it.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Material.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class Light;

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    // The settings of the running engine (each engine starts with the defaults below).
    static RenderSettings& Current();

    AmbientMode ambientMode = AmbientMode::Skybox;
    // The ambient light colour and the ambient sky colour are one setting: setting either sets
    // both, and the later of two settings is what remains.
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    Color ambientLight() const { return ambientSkyColor; }
    void set_ambientLight(Color c) { ambientSkyColor = c; }
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    float ambientIntensity = 1.0f;
    Ref<Material> skybox;
    Ref<Light> sun;

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
};

// One baked lightmap: colour, direction and shadow-mask textures of one lightmap index.
struct LightmapData {
    Ref<Texture2D> lightmapColor;
    Ref<Texture2D> lightmapDir;
    Ref<Texture2D> shadowMask;
};

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

// Baked light probes as data: a position and 27 spherical-harmonics coefficients (3 colour
// channels x 9) per probe.
class LightProbes final : public Asset {
public:
    static constexpr const char* kTypeName = "LightProbes";
    const char* assetTypeName() const override { return kTypeName; }

    std::vector<Vector3> positions;
    std::vector<float> coefficients;  // 27 per probe, probe after probe
    int count() const { return static_cast<int>(positions.size()); }
};

class LightmapSettings {
public:
    static LightmapSettings& Current();

    std::vector<LightmapData> lightmaps;
    LightmapsMode lightmapsMode = LightmapsMode::CombinedDirectional;
    Ref<LightProbes> lightProbes;
};

}  // namespace engine
