#pragma once
// Counters on the armory and home screens (coins, prices): a number that counts up or down to
// its new value, written with thousands separators.
#include <memory>
#include <string>

namespace engine {
class Text;
class Tween;
}  // namespace engine

namespace FPS::Scripts::UI::Common {

class ResUiUtil {
public:
    // Counts the label from starValue to endValue over `duration` seconds of game time with the
    // tweening library's default easing, writing each integer on the way with TextAddComma.
    // The tween belongs to the label, so it ends, without writing, once the label is destroyed
    // (its view closed). It becomes the remembered animation; one started before it runs on.
    static void DoTextNumChange(engine::Text* text, int starValue, int endValue, float duration);
    // Stops the remembered animation where it is (the label keeps its last value).
    static void DoKill();
    // Writes num with a comma between groups of three digits: 1234567 -> "1,234,567".
    static void TextAddComma(engine::Text* text, int num);
    static std::string WithCommas(long long num);
    // Logs the error "Try To Lua Make": a probe for checking that a script reaches native code.
    static void DebugTry();

    // The most recently started animation, or null.
    static std::shared_ptr<engine::Tween> tweener() { return _tweener; }
    // Forgets the remembered animation (a new process; tests: one of the process-wide resets,
    // see util/ProcessWide.h).
    static void Reset();

private:
    static std::shared_ptr<engine::Tween> _tweener;
};

}  // namespace FPS::Scripts::UI::Common
