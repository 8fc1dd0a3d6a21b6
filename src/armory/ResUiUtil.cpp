/*
 * Animates number labels and writes integers with thousands separators. DoTextNumChange starts a
 * tween whose steps go through TextAddComma and WithCommas, and keeps it in the static _tweener.
 * That single slot is shared by all labels, so DoKill reaches just the latest animation.
 */
#include "armory/ResUiUtil.h"

#include "engine/core/Log.h"
#include "engine/lua/Error.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "util/ProcessWide.h"

namespace FPS::Scripts::UI::Common {

std::shared_ptr<engine::Tween> ResUiUtil::_tweener;

void ResUiUtil::Reset() { _tweener.reset(); }

namespace {

engine::Text* Require(engine::Text* text, const char* operation) {
    if (!text) throw engine::lua::Error(std::string("ResUiUtil.") + operation + ": needs a text label");
    return text;
}

}  // namespace

void ResUiUtil::DoTextNumChange(engine::Text* text, int starValue, int endValue, float duration) {
    Require(text, "DoTextNumChange");
    engine::Ref<engine::Text> label(text);
    auto tween = engine::Tweens::To([starValue] { return starValue; },
                                    [label](int value) {
                                        // The label is checked at each step because the tween can
                                        // outlive the call that started it, and the label may be
                                        // gone by then.
                                        if (label) TextAddComma(label.get(), value);
                                    },
                                    endValue, duration);
    tween->SetTarget(text);
    _tweener = tween;
}

void ResUiUtil::DoKill() {
    if (_tweener) _tweener->Kill(false);
}

std::string ResUiUtil::WithCommas(long long num) {
    bool negative = num < 0;
    // Digits of the magnitude, counted without overflow for the smallest value.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(num) : num;
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to write are a multiple of three. For 1234567
        // that is at i = 1 (6 left) and i = 4 (3 left); i > 0 keeps 123456 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

void ResUiUtil::TextAddComma(engine::Text* text, int num) { Require(text, "TextAddComma")->text = WithCommas(num); }

void ResUiUtil::DebugTry() { engine::Log::Error("Try To Lua Make"); }

}  // namespace FPS::Scripts::UI::Common

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("ResUiUtil", &FPS::Scripts::UI::Common::ResUiUtil::Reset);
}  // namespace
