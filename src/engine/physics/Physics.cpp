/*
 * Forwards physics calls to the current PhysicsWorld and holds no state of its own. The ray
 * queries bring the world up to date through SyncedWorld, turn the layer mask and trigger choice
 * into a filter with FilterFor, and leave the search to the shared ray functions. Settings, layer
 * names and stepping go straight to the world without that sync.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayQuery.h"

namespace engine {

namespace {

using physics::FilterFor;

// The world, brought up to date for a query.
PhysicsWorld& SyncedWorld() {
    PhysicsWorld& world = PhysicsWorld::Current();
    world.SyncTransforms();
    return world;
}

}  // namespace

Vector3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics::set_gravity(Vector3 g) { PhysicsWorld::Current().set_gravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool hit) { PhysicsWorld::Current().queriesHitTriggers = hit; }

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld& world = SyncedWorld();
    RaycastHit found;
    if (!physics::RaycastClosest(world, ray, maxDistance, FilterFor(world, layerMask, triggers), found)) return false;
    // The caller's hit may be null and is written only on success, so after a miss it keeps its
    // old contents.
    if (hit) *hit = std::move(found);
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    Ray ray;
    ray.origin = origin;
    // The direction need not have unit length here; the overload taking a Ray passes its ray on as
    // given.
    ray.direction = direction.normalized();
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld& world = SyncedWorld();
    std::vector<RaycastHit> hits;
    physics::RaycastAllInto(world, ray, maxDistance, FilterFor(world, layerMask, triggers), hits);
    return hits;
}

// Collects the hits first, then moves over as many as fit: 5 hits with room for 3 return 3, and
// the other two are dropped. Entries past the returned count are left as they were.
int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    PhysicsWorld& world = SyncedWorld();
    // The list belongs to the world and is reused between calls; clearing it keeps its capacity.
    std::vector<RaycastHit>& scratch = world.hitScratch();
    scratch.clear();
    physics::RaycastAllInto(world, ray, maxDistance, FilterFor(world, layerMask, triggers), scratch);
    size_t n = std::min(scratch.size(), results.size());
    std::move(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n), results.begin());
    scratch.clear();
    return static_cast<int>(n);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }
void Physics::Simulate(float step) { PhysicsWorld::Current().Simulate(step); }

int LayerMask::NameToLayer(const std::string& name) { return PhysicsWorld::Current().NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return PhysicsWorld::Current().LayerToName(layer); }

// Sets one bit per known name: layers 0 and 3 give 1 + 8 = 9. Unknown names are skipped, repeats
// change nothing and an empty list gives 0.
int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const auto& n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

}  // namespace engine
