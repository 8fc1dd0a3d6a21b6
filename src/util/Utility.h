#pragma once
// Small scene-object operations.

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Framework::Utilities {

class Utility {
public:
    // Sets the object's layer, and with `withChild` that of every object below it, inactive
    // ones included. A null object is ignored.
    static void SetLayer(engine::GameObject* go, int layer, bool withChild);
    // Local scale one, local position zero, no local rotation.
    static void Align(engine::GameObject* go);
    // Destroys every child's object (at the end of the frame), last child first.
    static void RemoveAllChildren(engine::Transform* transform);
};

}  // namespace Framework::Utilities
