#pragma once
// Sizes an object states for its parent's layout group, overriding what its other elements
// (a text, an image) ask for: a value of -1 leaves that size to them. With ignoreLayout the
// group leaves the object out (it keeps its own rectangle).
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class LayoutElement final : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void set_ignoreLayout(bool v) { ignoreLayout_ = v; }
    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }
    void set_minWidth(float v) { minWidth_ = v; }
    void set_preferredWidth(float v) { preferredWidth_ = v; }
    void set_flexibleWidth(float v) { flexibleWidth_ = v; }
    void set_minHeight(float v) { minHeight_ = v; }
    void set_preferredHeight(float v) { preferredHeight_ = v; }
    void set_flexibleHeight(float v) { flexibleHeight_ = v; }
    void set_layoutPriority(int v) { layoutPriority_ = v; }

    template <class V>
    void Fields(V& v) {
        v("ignoreLayout", ignoreLayout_);
        v("minWidth", minWidth_);
        v("minHeight", minHeight_);
        v("preferredWidth", preferredWidth_);
        v("preferredHeight", preferredHeight_);
        v("flexibleWidth", flexibleWidth_);
        v("flexibleHeight", flexibleHeight_);
        v("layoutPriority", layoutPriority_);
    }

private:
    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

}  // namespace engine
