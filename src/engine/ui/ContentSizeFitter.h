#pragma once
// Sizes its own rectangle to what its layout elements ask for (a text to its words, a group to
// its children), per axis. The size is set with the current anchors, so it is the rectangle's
// full size along that axis.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class ContentSizeFitter final : public Behaviour, public ILayoutSelfController {
public:
    enum class FitMode : int32_t {
        Unconstrained = 0,  // leaves the size alone
        MinSize = 1,
        PreferredSize = 2,
    };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    template <class V>
    void Fields(V& v) {
        v("horizontalFit", horizontalFit);
        v("verticalFit", verticalFit);
    }

private:
    void Fit(int axis);
};

}  // namespace engine
