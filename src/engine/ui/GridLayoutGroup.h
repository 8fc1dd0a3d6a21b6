#pragma once
// Children in a grid of equal cells (cellSize), filled row by row or column by column from a
// chosen corner. The column (or row) count is fixed by the constraint, or as many as fit the
// group's width (height) when flexible.
#include <cstdint>

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    // Columns (rows) for a fixed constraint; at least 1.
    int constraintCount() const { return constraintCount_; }
    void set_constraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("startCorner", startCorner);
        v("startAxis", startAxis);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("constraint", constraint);
        v("constraintCount", constraintCount_);
    }

private:
    // constraintCount_ as read from content may be below 1.
    int Count() const { return constraintCount_ < 1 ? 1 : constraintCount_; }
    // Cells that fit along an axis of `size` units.
    int CellsThatFit(float size, int axis) const;
    int constraintCount_ = 2;
};

}  // namespace engine
