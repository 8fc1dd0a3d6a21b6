#pragma once
// Forces a layout pass at once where content-size fitters depend on texts or children that
// were just changed, instead of waiting for the end of the frame.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

class RebuildLayoutUtil : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}

    // Rebuilds the layout of every content-size fitter's rectangle on `obj` and its active
    // descendants, deepest first so that outer fitters see their children's new sizes.
    static void RefreshNow(engine::GameObject* obj);

protected:
    void Start() override;
};
