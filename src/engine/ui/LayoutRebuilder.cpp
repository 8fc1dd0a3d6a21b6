/*
 * Runs layout over a tree of rectangles in two kinds of recursive walk: Calculate lets the layout
 * elements work out their sizes, then Control lets the controllers set rectangles. One rebuild
 * does both walks for the horizontal axis and then both for the vertical one. RebuildRoots
 * searches a subtree for the places where such a rebuild has to start. Inactive objects end each
 * walk, and dead or disabled components are passed over.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

namespace {

// A component that is not a Behaviour has no enabled state, so being alive is enough for it.
bool Counts(const Component& c) {
    if (c.IsDead()) return false;
    auto* b = dynamic_cast<const Behaviour*>(&c);
    return !b || b->isActiveAndEnabled();
}

// The result is a list of plain pointers taken before any of them is called; it owns nothing.
template <class I>
std::vector<I*> EnabledOn(const RectTransform& rect) {
    std::vector<I*> out;
    for (const auto& c : rect.gameObject()->components())
        if (auto* i = dynamic_cast<I*>(c.get()); i && Counts(*c)) out.push_back(i);
    return out;
}

template <class I>
bool HasEnabled(const RectTransform& rect) {
    for (const auto& c : rect.gameObject()->components())
        if (dynamic_cast<I*>(c.get()) && Counts(*c)) return true;
    return false;
}

// Null for a child with a plain transform. The walks return on null, so whatever lies below such a
// child is skipped too.
RectTransform* ChildRect(const RectTransform& rect, int i) { return dynamic_cast<RectTransform*>(rect.GetChild(i)); }

// Children before parents: a group's sizes come from its children's.
void Calculate(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    auto elements = EnabledOn<ILayoutElement>(*rect);
    if (elements.empty() && !HasEnabled<ILayoutGroup>(*rect)) return;
    for (int i = 0; i < rect->childCount(); ++i) Calculate(ChildRect(*rect, i), horizontal);
    for (ILayoutElement* e : elements) {
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Parents before children: children are placed in their parent's final rectangle. An object's
// own size comes first (a size fitter), then what it does to its children.
void Control(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    auto controllers = EnabledOn<ILayoutController>(*rect);
    if (controllers.empty()) return;
    auto run = [horizontal](ILayoutController* c) {
        if (horizontal)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    };
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (int i = 0; i < rect->childCount(); ++i) Control(ChildRect(*rect, i), horizontal);
}

// `reached`: a rebuild from further up places this rectangle already.
void RebuildRoots(RectTransform* rect, bool reached) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    bool controls = HasEnabled<ILayoutController>(*rect);
    // `controls` speaks for the direct parent only, because Control stops at a rectangle without
    // controllers. With A (controller) > B (none) > C (controller), A's rebuild ends at B, so C is
    // started as a root of its own.
    if (controls && !reached) LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    for (int i = 0; i < rect->childCount(); ++i) RebuildRoots(ChildRect(*rect, i), controls);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    if (!layoutRoot || layoutRoot->IsDead() || !layoutRoot->gameObject()) return;
    Calculate(layoutRoot, true);
    Control(layoutRoot, true);
    // Has to follow the horizontal placing: a wrapped text's preferred height depends on the width
    // its rectangle has just been given.
    Calculate(layoutRoot, false);
    Control(layoutRoot, false);
}

void LayoutRebuilder::RebuildLayoutsBelow(RectTransform* root) { RebuildRoots(root, false); }

}  // namespace engine
