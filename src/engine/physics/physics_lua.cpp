// Physics for scripts: colliders, rigid bodies, joints, ray casts and layers.
#include <optional>
#include <tuple>

#include "engine/lua/Binder.h"
#include "engine/lua/Value.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

using lua::Names;
// A cast's answer in Lua: whether it hit, and the hit (nil on a miss).
using CastResult = std::tuple<bool, std::optional<RaycastHit>>;

// Turns a C++ hit flag and hit record into the pair a script receives. On a miss, whatever the
// cast left in h is dropped, so a script sees nil and never a default or half-filled hit. On a
// hit, the record is moved into the optional, so callers must not use h after this call.
CastResult Answer(bool hit, RaycastHit&& h) {
    if (!hit) return {false, std::nullopt};
    return {true, std::move(h)};
}

// The defaults here serve the short Raycast overloads registered below: each lambda passes just
// what the script gave and the rest is filled in, with no distance limit, the default layers and
// the global trigger setting. They have to match the defaults of CastInto, or the same short call
// would test different things in Raycast and RaycastNonAlloc.
CastResult Cast(const Ray& ray, float maxDistance = Physics::kInfinity, int mask = Physics::DefaultRaycastLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    RaycastHit h;
    // The result is kept in its own variable before h is moved, so the cast has finished writing
    // to h by the time Answer takes it.
    bool hit = Physics::Raycast(ray, &h, maxDistance, mask, q);
    return Answer(hit, std::move(h));
}

// Builds the ray for the overloads that take an origin and a direction. A script may pass a
// direction of any length, such as target minus origin, so it is scaled to unit length here: (0,
// 0, 10) becomes (0, 0, 1). The overloads that take a Ray hand it on without this step.
Ray RayOf(Vector3 origin, Vector3 direction) {
    Ray r;
    r.origin = origin;
    r.direction = direction.normalized();
    return r;
}

// Physics.RaycastNonAlloc: every hit into results[1..n], nearest first; returns n. A RaycastHit
// already at an index is overwritten in place, so a table reused cast after cast gets no new hits
// once it has held as many as a cast finds. The entries from n + 1 up to the table's old length
// are set to nil, so #results is n afterwards and ipairs stops at the last hit.
int CastInto(const lua::RequiredTable& results, const Ray& ray, float maxDistance = Physics::kInfinity,
             int mask = Physics::DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    PhysicsWorld& world = PhysicsWorld::Current();
    // Brings changed transforms into the physics world before the cast, so an object a script has
    // just moved is tested where it now stands. This function calls the world's query directly, so
    // it does the sync itself.
    world.SyncTransforms();
    // The world's scratch space is taken for the duration: writing into the table may run its
    // metamethods, which may cast rays of their own.
    std::vector<RaycastHit> hits;
    // Swapping with a new vector takes over the world's buffer with its capacity and leaves an
    // empty vector behind. A cast made from a metamethod then works on that other vector and
    // cannot change or reallocate the one being walked here.
    hits.swap(world.hitScratch());
    // Drops any entries still in the buffer but keeps its capacity, which is the reason for
    // reusing it.
    hits.clear();
    physics::RaycastAllInto(world, ray, maxDistance, physics::FilterFor(world, mask, q), hits);
    // Read before the first write, so it is the length of the table as the caller passed it. The
    // clearing loop below needs that length to know how far the old entries reach.
    long long oldLength = results.Length();
    long long n = static_cast<long long>(hits.size());
    for (long long i = 1; i <= n; ++i) {
        // Lua indices start at 1 and the vector's at 0, so entry i comes from hits[i - 1]. A
        // reference is taken so that the move below empties the scratch entry instead of copying
        // it.
        RaycastHit& hit = hits[static_cast<size_t>(i - 1)];
        // The optional is empty or the pointer null when the slot holds no usable RaycastHit, so
        // both are tested before the double dereference. A slot that passes is assigned through
        // the pointer: a script that kept results[1] from an earlier cast will see that same
        // object change to the new hit. Other slots get a new value through Set.
        std::optional<RaycastHit*> held = results.TryGet<RaycastHit*>(i);
        if (held && *held)
            **held = std::move(hit);
        else
            results.Set(i, hit);
    }
    // With 5 old entries and 2 hits this sets indices 3, 4 and 5 to nil. With 2 old entries and 5
    // hits it does not run, and with no hits it empties the table from index 1.
    for (long long i = n + 1; i <= oldLength; ++i) results.Set(i, nullptr);
    // The hits are destroyed before the buffer goes back, so the world's scratch space holds no
    // stale records between casts. The capacity stays.
    hits.clear();
    // Gives the buffer back if it is larger than the one the world holds now. Usually that is the
    // empty vector left by the swap above. If a nested cast has returned its own buffer meanwhile,
    // the larger one is kept: 8 there against 32 here swaps, and the 8 is freed when hits goes out
    // of scope.
    if (world.hitScratch().capacity() < hits.capacity()) world.hitScratch().swap(hits);
    return static_cast<int>(n);
}

// Registers the hit record, then Collider, then the shapes that name Collider as their base. What
// all shapes share belongs on Collider, and the shape classes add just their own dimensions.
void RegisterColliders(lua::Registry& r) {
    // The collider, transform and rigidbody entries have a getter and no setter, and each read
    // calls the hit's own method instead of reading a stored field.
    r.Value<RaycastHit>("RaycastHit")
        .Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Field("triangleIndex", &RaycastHit::triangleIndex)
        .Property("collider", [](const RaycastHit& h) { return h.collider(); })
        .Property("transform", [](const RaycastHit& h) { return h.transform(); })
        .Property("rigidbody", [](const RaycastHit& h) { return h.rigidbody(); });
    // The attachedRigidbody and bounds properties have no setter, since both are results of other
    // state. Assigning isTrigger goes through set_isTrigger, so the C++ side is told of the
    // change.
    r.Class<Collider, Behaviour>("Collider")
        .Doc("A collider is hit and collides while it is enabled on an active object; its components are reached through hit.collider (GetComponent).")
        .Property("isTrigger", &Collider::isTrigger, &Collider::set_isTrigger)
        .Property("attachedRigidbody", &Collider::attachedRigidbody)
        .Property("bounds", &Collider::bounds)
        .Method("Raycast",
                [](const Collider& c, const Ray& ray, float maxDistance) {
                    // Tests the ray against this one collider, so it takes no layer mask or
                    // trigger setting. Unlike Physics.Raycast it has no short form, and a script
                    // must pass maxDistance. The answer has the same shape as there: true and the
                    // hit, or false and nil.
                    RaycastHit h;
                    bool hit = c.Raycast(ray, h, maxDistance);
                    return Answer(hit, std::move(h));
                },
                Names{"ray", "maxDistance"});
    r.Class<BoxCollider, Collider>("BoxCollider")
        .Property("center", &BoxCollider::center, &BoxCollider::set_center)
        .Property("size", &BoxCollider::size, &BoxCollider::set_size);
    r.Class<SphereCollider, Collider>("SphereCollider")
        .Property("center", &SphereCollider::center, &SphereCollider::set_center)
        .Property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
    r.Class<CapsuleCollider, Collider>("CapsuleCollider")
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::set_center)
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
    // The convex flag matters beyond the mesh itself: a non-convex mesh is left out of the shape
    // of the body above it.
    r.Class<MeshCollider, Collider>("MeshCollider")
        .Property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::set_sharedMesh)
        .Property("convex", &MeshCollider::convex, &MeshCollider::set_convex);
}

void RegisterBodies(lua::Registry& r) {
    // Scripts use the names, and the values behind them are not consecutive: VelocityChange is 2
    // and Acceleration is 5.
    r.Enum<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                    {"Acceleration", ForceMode::Acceleration},
                                    {"Impulse", ForceMode::Impulse},
                                    {"VelocityChange", ForceMode::VelocityChange}});
    // AddForce, AddTorque and AddForceAtPosition are each registered twice because a member
    // function pointer does not carry default arguments. The lambda form leaves out the mode and
    // so gets ForceMode::Force, while the pointer form needs it. Position and rotation can only be
    // read, and a script moves the body with MovePosition and MoveRotation.
    r.Class<Rigidbody, Behaviour>("Rigidbody")
        .Doc("Simulated bodies write their pose to the transform after each fixed step; kinematic ones follow the transform.")
        .Property("mass", &Rigidbody::mass, &Rigidbody::set_mass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::set_drag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::set_angularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::set_useGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::set_isKinematic)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::set_velocity)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::set_angularVelocity)
        .Property("position", &Rigidbody::position)
        .Property("rotation", &Rigidbody::rotation)
        .Method("MovePosition", &Rigidbody::MovePosition, Names{"position"})
        .Method("MoveRotation", &Rigidbody::MoveRotation, Names{"rotation"})
        .Method("AddForce", [](Rigidbody& b, Vector3 f) { b.AddForce(f); }, Names{"force"})
        .Method("AddForce", &Rigidbody::AddForce, Names{"force", "mode"})
        .Method("AddTorque", [](Rigidbody& b, Vector3 t) { b.AddTorque(t); }, Names{"torque"})
        .Method("AddTorque", &Rigidbody::AddTorque, Names{"torque", "mode"})
        .Method("AddForceAtPosition", [](Rigidbody& b, Vector3 f, Vector3 p) { b.AddForceAtPosition(f, p); },
                Names{"force", "position"})
        .Method("AddForceAtPosition", &Rigidbody::AddForceAtPosition, Names{"force", "position", "mode"})
        .Method("IsSleeping", &Rigidbody::IsSleeping)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp);
    // The properties common to joints sit here, and CharacterJoint gets them by naming Joint as
    // its base.
    r.Class<Joint, Behaviour>("Joint")
        .Property("connectedBody", &Joint::connectedBody, &Joint::set_connectedBody)
        .Property("anchor", &Joint::anchor, &Joint::set_anchor)
        .Property("axis", &Joint::axis, &Joint::set_axis)
        .Property("enableCollision", &Joint::enableCollision, &Joint::set_enableCollision);
    // The low and high twist limits stay separate properties although one range comes of them:
    // limits of -20 and 70 hold the twist to 70 degrees either way.
    r.Class<CharacterJoint, Joint>("CharacterJoint")
        .Doc("Limits are angles in degrees; the twist is held symmetric at the larger of the two twist limits.")
        .Property("swingAxis", &CharacterJoint::swingAxis, &CharacterJoint::set_swingAxis)
        .Property("lowTwistLimit", &CharacterJoint::lowTwistLimit, &CharacterJoint::set_lowTwistLimit)
        .Property("highTwistLimit", &CharacterJoint::highTwistLimit, &CharacterJoint::set_highTwistLimit)
        .Property("swing1Limit", &CharacterJoint::swing1Limit, &CharacterJoint::set_swing1Limit)
        .Property("swing2Limit", &CharacterJoint::swing2Limit, &CharacterJoint::set_swing2Limit);
}

// Registers the static tables Physics and LayerMask. The cast entries are thin adapters: they turn
// an origin and direction into a Ray where needed, then pass the given arguments to Cast,
// Physics::RaycastAll or CastInto.
void RegisterQueries(lua::Registry& r) {
    r.Enum<QueryTriggerInteraction>("QueryTriggerInteraction", {{"UseGlobal", QueryTriggerInteraction::UseGlobal},
                                                                {"Ignore", QueryTriggerInteraction::Ignore},
                                                                {"Collide", QueryTriggerInteraction::Collide}});
    using Q = QueryTriggerInteraction;
    // Each accepted argument list is an entry of its own, and lists of equal length differ in
    // their types: two arguments to Raycast are a Ray and a number, or two vectors. A new overload
    // has to stay distinguishable in the same way. Layer constants are wrapped in lambdas to serve
    // as getters without setters. The longest Ray form of RaycastAll binds the function itself, as
    // no default is needed.
    r.Static("Physics")
        .Doc("Ray casts test every layer but \"Ignore Raycast\" and hit triggers unless told otherwise; Raycast returns hit (bool) and the RaycastHit (nil on a miss); RaycastAll a list nearest first; RaycastNonAlloc fills the caller's table (hits at 1..n, the rest of its old entries cleared) and returns n.")
        .StaticProperty("gravity", &Physics::gravity, &Physics::set_gravity)
        .StaticProperty("queriesHitTriggers", &Physics::queriesHitTriggers, &Physics::set_queriesHitTriggers)
        .StaticProperty("DefaultRaycastLayers", [] { return Physics::DefaultRaycastLayers; })
        .StaticProperty("AllLayers", [] { return Physics::AllLayers; })
        .StaticProperty("IgnoreRaycastLayer", [] { return Physics::IgnoreRaycastLayer; })
        .Static("Raycast", [](const Ray& ray) { return Cast(ray); }, Names{"ray"})
        .Static("Raycast", [](const Ray& ray, float d) { return Cast(ray, d); }, Names{"ray", "maxDistance"})
        .Static("Raycast", [](Vector3 o, Vector3 dir) { return Cast(RayOf(o, dir)); }, Names{"origin", "direction"})
        .Static("Raycast", [](const Ray& ray, float d, int m) { return Cast(ray, d, m); },
                Names{"ray", "maxDistance", "layerMask"})
        .Static("Raycast", [](Vector3 o, Vector3 dir, float d) { return Cast(RayOf(o, dir), d); },
                Names{"origin", "direction", "maxDistance"})
        .Static("Raycast", [](const Ray& ray, float d, int m, Q q) { return Cast(ray, d, m, q); },
                Names{"ray", "maxDistance", "layerMask", "queryTriggerInteraction"})
        .Static("Raycast", [](Vector3 o, Vector3 dir, float d, int m) { return Cast(RayOf(o, dir), d, m); },
                Names{"origin", "direction", "maxDistance", "layerMask"})
        .Static("Raycast", [](Vector3 o, Vector3 dir, float d, int m, Q q) { return Cast(RayOf(o, dir), d, m, q); },
                Names{"origin", "direction", "maxDistance", "layerMask", "queryTriggerInteraction"})
        .Static("RaycastAll", [](const Ray& ray) { return Physics::RaycastAll(ray); }, Names{"ray"})
        .Static("RaycastAll", [](const Ray& ray, float d) { return Physics::RaycastAll(ray, d); },
                Names{"ray", "maxDistance"})
        .Static("RaycastAll", [](Vector3 o, Vector3 dir) { return Physics::RaycastAll(RayOf(o, dir)); },
                Names{"origin", "direction"})
        .Static("RaycastAll", [](const Ray& ray, float d, int m) { return Physics::RaycastAll(ray, d, m); },
                Names{"ray", "maxDistance", "layerMask"})
        .Static("RaycastAll", [](Vector3 o, Vector3 dir, float d) { return Physics::RaycastAll(RayOf(o, dir), d); },
                Names{"origin", "direction", "maxDistance"})
        .Static("RaycastAll", &Physics::RaycastAll, Names{"ray", "maxDistance", "layerMask", "queryTriggerInteraction"})
        .Static("RaycastAll", [](Vector3 o, Vector3 dir, float d, int m) { return Physics::RaycastAll(RayOf(o, dir), d, m); },
                Names{"origin", "direction", "maxDistance", "layerMask"})
        .Static("RaycastAll",
                [](Vector3 o, Vector3 dir, float d, int m, Q q) { return Physics::RaycastAll(RayOf(o, dir), d, m, q); },
                Names{"origin", "direction", "maxDistance", "layerMask", "queryTriggerInteraction"})
        .Static("RaycastNonAlloc", [](const Ray& ray, const lua::RequiredTable& t) { return CastInto(t, ray); },
                Names{"ray", "results"})
        .Static("RaycastNonAlloc", [](const Ray& ray, const lua::RequiredTable& t, float d) { return CastInto(t, ray, d); },
                Names{"ray", "results", "maxDistance"})
        .Static("RaycastNonAlloc",
                [](Vector3 o, Vector3 dir, const lua::RequiredTable& t) { return CastInto(t, RayOf(o, dir)); },
                Names{"origin", "direction", "results"})
        .Static("RaycastNonAlloc",
                [](const Ray& ray, const lua::RequiredTable& t, float d, int m) { return CastInto(t, ray, d, m); },
                Names{"ray", "results", "maxDistance", "layerMask"})
        .Static("RaycastNonAlloc",
                [](Vector3 o, Vector3 dir, const lua::RequiredTable& t, float d) { return CastInto(t, RayOf(o, dir), d); },
                Names{"origin", "direction", "results", "maxDistance"})
        .Static("RaycastNonAlloc",
                [](const Ray& ray, const lua::RequiredTable& t, float d, int m, Q q) { return CastInto(t, ray, d, m, q); },
                Names{"ray", "results", "maxDistance", "layerMask", "queryTriggerInteraction"})
        .Static("RaycastNonAlloc",
                [](Vector3 o, Vector3 dir, const lua::RequiredTable& t, float d, int m) {
                    // Scripts put the results table after the direction, but CastInto takes it
                    // first, so the arguments are reordered here. The trigger setting is left to
                    // its default.
                    return CastInto(t, RayOf(o, dir), d, m);
                },
                Names{"origin", "direction", "results", "maxDistance", "layerMask"})
        .Static("RaycastNonAlloc",
                [](Vector3 o, Vector3 dir, const lua::RequiredTable& t, float d, int m, Q q) {
                    return CastInto(t, RayOf(o, dir), d, m, q);
                },
                Names{"origin", "direction", "results", "maxDistance", "layerMask", "queryTriggerInteraction"})
        .Static("IgnoreLayerCollision", [](int a, int b) { Physics::IgnoreLayerCollision(a, b); },
                Names{"layer1", "layer2"})
        .Static("IgnoreLayerCollision", &Physics::IgnoreLayerCollision, Names{"layer1", "layer2", "ignore"})
        .Static("GetIgnoreLayerCollision", &Physics::GetIgnoreLayerCollision, Names{"layer1", "layer2"})
        .Static("SyncTransforms", &Physics::SyncTransforms)
        .Static("Simulate", &Physics::Simulate, Names{"step"});
    r.Static("LayerMask")
        .Static("NameToLayer", &LayerMask::NameToLayer, Names{"layerName"})
        .Static("LayerToName", &LayerMask::LayerToName, Names{"layer"})
        .Static("GetMask",
                [](lua::Args names) {
                    // GetMask takes any number of names, so it reads the raw argument list instead
                    // of fixed parameters. Args counts from 0, unlike the table indices in
                    // CastInto. A call without names passes on an empty list.
                    std::vector<std::string> list;
                    for (int i = 0; i < names.size(); ++i) list.push_back(names.Get<std::string>(i));
                    return LayerMask::GetMask(list);
                },
                Names{"layerNames"});
}

}  // namespace

// The entry point for the bindings, and the one function here visible outside this source. Base
// classes come before the classes derived from them within each step. Property types do not follow
// that order: attachedRigidbody is registered in the first step, and Rigidbody itself in the
// second.
void RegisterPhysicsLua(lua::Registry& r) {
    RegisterColliders(r);
    RegisterBodies(r);
    RegisterQueries(r);
}

}  // namespace engine
