#pragma once
// A transition flash: the panel's CanvasGroup fades to 1 over 0.4 seconds and back to 0 over 0.4
// seconds. The fades end with the panel, uncompleted.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Tween;
}  // namespace engine

class TransitionsPanelAnim : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}

    // The fade running now, or null.
    std::shared_ptr<engine::Tween> tweener;

protected:
    void Start() override;
    void OnDestroy() override;
};
