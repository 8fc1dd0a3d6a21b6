#pragma once
// A tip that rises and fades: it fades in with a quintic ease-out while it rises 100 units over
// 1.4 seconds, then fades out over 0.6 seconds. Needs a CanvasGroup on its object. Its tweens end
// with it, uncompleted.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Tween;
}  // namespace engine

class TipPanelAnim : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}

    engine::Ref<engine::CanvasGroup> cG;
    engine::Ref<engine::RectTransform> rect;
    std::shared_ptr<engine::Tween> tweener1, tweener2, tweener3;

protected:
    void Start() override;
    void OnDestroy() override;
};
