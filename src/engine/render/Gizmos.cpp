/*
 * Collects the shapes behaviours draw into one list per engine, which keeps the latest pass's
 * result. RunPass empties the list, opens it for drawing and calls OnDrawGizmos on the behaviours
 * that are active and enabled; the Draw methods all go through Add, which drops the shape when no
 * pass is running.
 */
#include "engine/render/Gizmos.h"

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The gizmo pass of one engine; the render pass decides when a pass runs.
struct GizmoState {

    std::vector<GizmoShape> shapes;
    std::vector<Behaviour*> passBuffer;  // kept between frames: the pass allocates nothing
    Color color = Color::white();
    bool inPass = false;
};

// Copies the current colour into the shape, so a later set_color affects only the shapes drawn
// after it.
void Add(GizmoShape::Kind kind, Vector3 a, Vector3 b, float radius) {
    auto& s = EngineLocal<GizmoState>();
    if (!s.inPass) return;
    s.shapes.push_back({kind, a, b, radius, s.color});
}

}  // namespace

Color Gizmos::color() { return EngineLocal<GizmoState>().color; }
void Gizmos::set_color(Color c) { EngineLocal<GizmoState>().color = c; }
void Gizmos::DrawLine(Vector3 from, Vector3 to) { Add(GizmoShape::Kind::Line, from, to, 0); }
void Gizmos::DrawWireSphere(Vector3 center, float radius) { Add(GizmoShape::Kind::WireSphere, center, {}, radius); }
void Gizmos::DrawSphere(Vector3 center, float radius) { Add(GizmoShape::Kind::Sphere, center, {}, radius); }
void Gizmos::DrawWireCube(Vector3 center, Vector3 size) { Add(GizmoShape::Kind::WireCube, center, size, 0); }
void Gizmos::DrawCube(Vector3 center, Vector3 size) { Add(GizmoShape::Kind::Cube, center, size, 0); }

void Gizmos::RunPass() {
    auto& s = EngineLocal<GizmoState>();
    s.shapes.clear();
    s.inPass = true;
    Engine::Current().LiveBehaviours(s.passBuffer);
    for (Behaviour* b : s.passBuffer) {
        // Asked right before the call, because an OnDrawGizmos earlier in this pass may have
        // disabled or destroyed this behaviour.
        if (!Ref<Behaviour>(b) || !b->isActiveAndEnabled()) continue;
        s.color = Color::white();
        GuardedCall(*b, "OnDrawGizmos", [b] { b->OnDrawGizmos(); });
    }
    s.inPass = false;
    s.color = Color::white();
}

const std::vector<GizmoShape>& Gizmos::shapes() { return EngineLocal<GizmoState>().shapes; }

}  // namespace engine
