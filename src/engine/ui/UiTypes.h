#pragma once
// Small value types the UI widgets share: where content sits in a rectangle (TextAnchor), and
// the padding of a layout group (RectOffset).
#include <cstdint>

#include "engine/core/Fields.h"

namespace engine {

// Rows from the top, columns from the left: the number is row * 3 + column.
enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// The fraction (0 left/top, 0.5 centre, 1 right/bottom) of the free space that goes before the
// content along an axis (0 horizontal, 1 vertical).
inline float AlignmentOnAxis(TextAnchor a, int axis) {
    int n = static_cast<int>(a);
    if (n < 0 || n > 8) n = 0;
    return axis == 0 ? static_cast<float>(n % 3) * 0.5f : static_cast<float>(n / 3) * 0.5f;
}

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// In content: {"left": 10, "right": 10, "top": 5, "bottom": 5} (missing sides are 0).
template <>
struct FieldCodec<RectOffset> {
    static void Read(const Json& j, RectOffset& out, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected {\"left\", \"right\", \"top\", \"bottom\"}, got " + j.dump());
        RectOffset r;
        for (auto it = j.begin(); it != j.end(); ++it) {
            int* side = it.key() == "left"     ? &r.left
                        : it.key() == "right"  ? &r.right
                        : it.key() == "top"    ? &r.top
                        : it.key() == "bottom" ? &r.bottom
                                               : nullptr;
            if (!side) ctx.Fail("unknown side '" + it.key() + "' (left, right, top, bottom)");
            FieldCodec<int>::Read(*it, *side, ctx);
        }
        out = r;
    }
    static Json Write(const RectOffset& r, WriteContext&) {
        return Json{{"left", r.left}, {"right", r.right}, {"top", r.top}, {"bottom", r.bottom}};
    }
};

}  // namespace engine
