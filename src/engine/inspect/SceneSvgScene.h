#pragma once
// What the picture of engine::SceneSvg shows of the scenes, as gathered on the main thread
// (SceneSvgGatherer) and read by the drawing (DrawSceneSvg) on any thread. Plain values only:
// nothing in it points into the scenes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

struct SceneSvgScene {
    // An object of the world at its position on the ground; its name lies in pointNames.
    struct Point {
        size_t nameAt, nameSize;
        float x, z;
        bool active;
    };
    // What a camera sees, flattened onto the ground: a wedge (an orthographic camera's is a strip).
    struct Camera {
        std::string name;
        float x, z;
        float dirX, dirZ;  // forward, flattened and normalised
        float halfAngle;   // horizontal, radians
        float halfWidth;   // orthographic: half the view's width in world units
        float farClip;
        bool orthographic;
    };
    // A collider's world bounds, flattened onto the ground.
    struct Collider {
        std::string name;
        float minX, minZ, maxX, maxZ;
        bool trigger;
    };
    // A rect transform under a canvas, where it lies on the screen.
    struct Box {
        std::string name;
        Rect rect;  // on the screen, pixels from the lower left
        bool active;
        bool hasText;
        std::string text;
        int fontSize;
    };

    std::vector<Point> points;  // in hierarchy order, as every list here
    // The points' names one after the other: one block for tens of thousands of objects, not a
    // string each.
    std::string pointNames;
    std::string_view NameOf(const Point& p) const { return std::string_view(pointNames).substr(p.nameAt, p.nameSize); }
    std::vector<Box> boxes;
    std::vector<Camera> cameras;
    std::vector<Collider> colliders;
    std::string scenes;  // the loaded scenes' names, ", " between them
    int screenW = 1, screenH = 1;
};

}  // namespace engine
