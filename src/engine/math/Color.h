/*
 * Holds a colour as four floats, with arithmetic per channel and conversion to and from hex text.
 * Arithmetic does not clamp, so channels may leave 0..1 between operations; the text output clamps
 * them. Lerp clamps only its blend factor.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

struct Color {
    // A default colour is opaque black, unlike clear(), whose alpha is 0.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }

    static Color Lerp(Color a, Color b, float t);
    // Parses "#RGB", "#RRGGBB", "#RGBA" and "#RRGGBBAA" (the '#' may be left out). Empty on bad text.
    static std::optional<Color> ParseHtmlString(std::string_view text);
    // "RRGGBB" and "RRGGBBAA" in upper-case hex; channels are clamped to 0..1 and rounded.
    static std::string ToHtmlStringRGB(Color c);
    static std::string ToHtmlStringRGBA(Color c);

    // Alpha is scaled too: white times 0.5 is half-transparent grey, not opaque grey.
    friend constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    // Colours closer than about 1e-5 in four-channel distance are equal, which absorbs rounding.
    // Such equality is not transitive, so it does not suit hash keys or sorting.
    friend bool operator==(Color x, Color y) {
        Vector4 d(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
        return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
    }
};

}  // namespace engine
