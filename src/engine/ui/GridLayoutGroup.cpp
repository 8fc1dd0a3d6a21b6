/*
 * Lays out equal cells in two steps per axis: the Calculate methods turn the child count into
 * column and row totals, and the SetLayout methods write the children's rectangles. The horizontal
 * calculation must come first because it refills rectChildren_, which the other three methods
 * read. A flexible grid's height also depends on the width the group has by then, so the vertical
 * calculation belongs after the horizontal placement.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/RectTransform.h"

namespace engine {

namespace {
// Rounds up, for b of at least 1: 7 children in 3 columns give 9 / 3 = 3 rows. The sum is widened
// because b can be INT_MAX.
int CeilDiv(int a, int b) { return static_cast<int>((static_cast<long long>(a) + b - 1) / b); }
float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

int GridLayoutGroup::CellsThatFit(float size, int axis) const {
    // n cells have n - 1 gaps, so one spacing is added to the room before dividing. With no
    // padding, width 320, cells of 100 and spacing 10 give 330 / 110 = 3; the 0.001 keeps rounding
    // error from losing the last cell.
    float step = Along(cellSize, axis) + Along(spacing, axis);
    if (!(step > 0)) return INT_MAX;
    float n = std::floor((size - PaddingAlong(axis) + Along(spacing, axis) + 0.001f) / step);
    // Written negated so that NaN also ends up as one cell.
    if (!(n >= 1)) return 1;
    return n >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren_.size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = Count();
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, Count());
    } else {
        minColumns = 1;
        // A flexible grid prefers a roughly square shape: 10 children ask for 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    }
    auto width = [&](int columns) {
        return PaddingAlong(0) + (cellSize.x + spacing.x) * static_cast<float>(columns) - spacing.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren_.size());
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount)
        minRows = CeilDiv(count, Count());
    else if (constraint == Constraint::FixedRowCount)
        minRows = Count();
    else
        minRows = CeilDiv(count, CellsThatFit(RectSize(0), 0));
    float height = PaddingAlong(1) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // The cells' size; their places follow in the vertical pass, when both counts are known.
    for (RectTransform* child : rectChildren_) {
        child->anchorMin = Vector2(0, 1);
        child->anchorMax = Vector2(0, 1);
        child->sizeDelta = cellSize;
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    int count = static_cast<int>(rectChildren_.size());
    if (count == 0) return;
    int columns = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = Count();
        rows = CeilDiv(count, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = Count();
        columns = CeilDiv(count, rows);
    } else {
        columns = CellsThatFit(RectSize(0), 0);
        rows = CellsThatFit(RectSize(1), 1);
    }
    bool rowsFirst = startAxis == Axis::Horizontal;
    int perLine = std::max(1, rowsFirst ? columns : rows);
    int lines = CeilDiv(count, perLine);
    // A short list uses fewer cells than would fit, and alignment and mirroring must count just
    // the used ones. The upper bounds are at least 1 because count is, as std::clamp needs.
    int usedColumns = rowsFirst ? std::clamp(columns, 1, count) : std::clamp(columns, 1, lines);
    int usedRows = rowsFirst ? std::clamp(rows, 1, lines) : std::clamp(rows, 1, count);
    Vector2 required(static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x,
                     static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    // The corner's value holds two flags: odd means right, 2 and above means bottom.
    int corner = static_cast<int>(startCorner);
    bool fromRight = corner % 2 == 1, fromBottom = corner / 2 == 1;
    for (int i = 0; i < count; ++i) {
        // With 3 fixed columns filled by rows, child 3 gets x = 0, y = 1; starting from the right
        // turns x into 3 - 1 - 0 = 2.
        int x = rowsFirst ? i % perLine : i / perLine;
        int y = rowsFirst ? i / perLine : i % perLine;
        if (fromRight) x = usedColumns - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        RectTransform& child = *rectChildren_[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x, 1.0f);
        SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y, 1.0f);
    }
}

}  // namespace engine
