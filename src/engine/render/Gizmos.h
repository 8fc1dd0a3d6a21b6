#pragma once
// Authoring drawings: behaviours draw lines, spheres and boxes in OnDrawGizmos, which the gizmo
// pass calls on every active, enabled behaviour. The pass runs in the render slot of every frame
// when the engine setting "gizmos" is on (`vantage run --set gizmos=on`), or when code calls
// RunPass; what it drew is kept until the next pass, for tools and tests to read.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

struct GizmoShape {
    enum class Kind { Line, WireSphere, Sphere, WireCube, Cube };
    Kind kind = Kind::Line;
    Vector3 a;  // line start, or the centre
    Vector3 b;  // line end, or the box size
    float radius = 0;
    Color color;
};

struct Gizmos {
    // The colour of the next shapes; white at the start of every behaviour's OnDrawGizmos.
    static Color color();
    static void set_color(Color c);
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawRay(Vector3 from, Vector3 direction) { DrawLine(from, from + direction); }
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawCube(Vector3 center, Vector3 size);

    // Runs OnDrawGizmos on every active, enabled behaviour and keeps what they draw. Drawing
    // outside a pass draws nothing.
    static void RunPass();
    static const std::vector<GizmoShape>& shapes();
};

}  // namespace engine
