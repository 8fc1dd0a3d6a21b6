#pragma once
// Scripts' and game code's way into the running engine's physics: settings, the layer
// collision matrix and ray casts.
//
// Ray casts see every collider as its transform is now (pending moves are synced first). By
// default they test every layer but "Ignore Raycast" (DefaultRaycastLayers) and hit triggers
// (queriesHitTriggers starts true), so hit zones are hittable whether or not they are triggers.
// A ray starting inside a collider does not hit it. A zero, NaN or infinite direction, a
// non-finite origin, or a distance that is not above zero finds nothing; distances beyond
// 100,000 units (Mathf.Infinity, the default, included) are cut to 100,000.
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    static void set_gravity(Vector3 g);
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool hit);

    // The nearest hit, into `hit` when given.
    static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray hits, one hit each, nearest first (a new list per call).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into the caller's buffer: the nearest results.size() hits, nearest first; returns
    // how many were written. Allocates nothing once the world's scratch space has grown to the
    // largest hit count seen.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Brings the physics world up to date with every transform change now (queries and steps
    // do this themselves).
    static void SyncTransforms();
    // Runs one step of `step` seconds at once (tools and tests; the frame runs its own steps).
    static void Simulate(float step);
};

// Layers by name, and masks of layers.
struct LayerMask {
    int value = 0;
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(const std::vector<std::string>& names);
};

}  // namespace engine
