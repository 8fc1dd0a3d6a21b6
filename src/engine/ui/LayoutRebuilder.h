#pragma once
// Runs automatic layout (LayoutInterfaces.h) on a subtree. Root canvases rebuild the layouts
// below them at the end of every frame; ForceRebuildLayoutImmediate does it at once for one
// rectangle, as code does right after changing texts whose sizes a group depends on.
namespace engine {

class RectTransform;

struct LayoutRebuilder {
    // Lays out `layoutRoot` and the layout below it now: the elements' sizes are computed from
    // the leaves up and the controllers set rectangles from the root down, horizontally first,
    // then vertically. A rectangle without layout elements or groups ends the sizing walk, one
    // without controllers the placing walk (its descendants are layouts of their own).
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    // Rebuilds every layout in the subtree of `root`: each rectangle with a controller that no
    // rebuild from further up reaches.
    static void RebuildLayoutsBelow(RectTransform* root);
};

}  // namespace engine
