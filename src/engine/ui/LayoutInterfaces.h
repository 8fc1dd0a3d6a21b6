#pragma once
// The roles in automatic layout. Layout elements say how big they would like to be (a text by
// its words, an image by its sprite, a layout group by its children, a LayoutElement by its
// settings); layout controllers set rectangles (a group its children's, a size fitter its own).
// LayoutRebuilder runs the passes: first every element's horizontal sizes, children before
// parents, then the controllers' horizontal placement, parents before children, then the same
// vertically, so heights can depend on the widths just set (a text that wraps).
namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Computes the horizontal (vertical) sizes below; called before they are read in a pass.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    // Sizes in UI units; a negative value means "no opinion" (another element decides).
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Among the elements of one object, those of the highest priority with an opinion decide.
    virtual int layoutPriority() const = 0;
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its own rectangle (ContentSizeFitter); runs before the object's groups.
class ILayoutSelfController : public ILayoutController {};
// A controller of its children's rectangles.
class ILayoutGroup : public ILayoutController {};

// An object whose element says ignoreLayout is left out of its parent group's layout.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
