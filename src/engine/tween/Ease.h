#pragma once
// Easing: how a tween's progress through its duration maps onto the distance between its
// start and end values. The standard Penner set; every ease maps 0 to 0 and 1 to 1 (Back and
// Elastic overshoot in between). The numbers are stable: content stores eases as numbers.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : int32_t {
    // Not chosen: tweens use their default (OutQuad for value and path tweens, Linear for
    // sequences); callers that offer a custom curve treat Unset as "use the curve".
    Unset = 0,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kFirstEase = Ease::Linear;
inline constexpr Ease kLastEase = Ease::InOutBounce;
// The ease of a value or path tween that sets none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t in [0, 1]. Unset counts as the default ease. Inline,
// in EaseMath.h.
inline float EaseValue(Ease ease, float t);

std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine

#include "engine/tween/EaseMath.h"
