/*
 * Sends launch and runtime happenings to analytics: each Log method fills a local parameter map
 * and hands it to the SDK's EventMgr under a fixed or composed name. Error texts first pass
 * through FirstChars, which walks the bytes with SequenceLength and returns a bounded, well-formed
 * copy. A process-wide reset, registered during static initialisation, renews just the life token.
 */
#include "launch/analytics/EventManager.h"

#include "sdk/Event/EventMgr.h"
#include "util/ProcessWide.h"

using ZavSDK::Scripts::Event::EventParamMap;
using ZavSDK::Scripts::Event::Mgr::EventMgr;

EventManager EventManager::INSTANCE;

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed.
size_t SequenceLength(const std::string& s, size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so 2 bytes. A continuation byte
    // such as 0x82 matches no pattern and gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 0x2) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by length, this rejects overlong forms: C0 80 decodes to 0, below the 0x80 a 2-byte
    // sequence needs. Surrogates and values above 0x10FFFF fail too.
    static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::string EventManager::FirstChars(const std::string& text, size_t count) {
    static const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string out;
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t len = SequenceLength(text, i, cp);
        // len is tested first because a failed decode may leave a partial cp. With 1999 units used
        // and a limit of 2000, a 4-byte character needs 2, so the text ends at 1999.
        size_t width = (len != 0 && cp >= 0x10000) ? 2 : 1;
        if (units + width > count) break;
        units += width;
        if (len == 0) {
            out += replacement;
            // Skipping one byte lets decoding resume at the next valid lead; a text ending in the
            // cut sequence E2 82 yields two replacements.
            ++i;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

void EventManager::LogSceneChange(const std::string& fromScene, const std::string& toScene) {
    EventParamMap map;
    map.Set("fromScenes", fromScene);
    map.Set("toScenes", toScene);
    EventMgr::INSTANCE.LogEvent("zav_scene_change", map);
}

void EventManager::LogError(const std::string& condition, const std::string& stackTrace) {
    EventParamMap map;
    map.Set("condition", FirstChars(condition, ERROR_TEXT_LIMIT));
    map.Set("stackTrace", FirstChars(stackTrace, ERROR_TEXT_LIMIT));
    EventMgr::INSTANCE.LogEvent("zav_error", map);
}

void EventManager::LogLaunchPanel(bool isOpen) {
    EventParamMap map;
    map.Set("viewName", "LaunchPanel");
    EventMgr::INSTANCE.LogEvent(isOpen ? "zav_panel_open" : "zav_panel_close", map);
}

void EventManager::LogInvokeSetResolution(int32_t lv) {
    EventParamMap map;
    map.Set("resolutionLv", lv);
    EventMgr::INSTANCE.LogEvent("zav_sceneFps_SetResolution", map);
}

void EventManager::LogLaunchOperate(const std::string& operateName, const std::string& operateState) {
    EventParamMap map;
    map.Set("operateState", operateState);
    EventMgr::INSTANCE.LogEvent("zav_LaunchOperate_" + operateName, map);
}

void EventManager::LogSceneFps(int16_t fps) {
    EventParamMap map;
    map.Set("AverageFPS", fps);
    EventMgr::INSTANCE.LogEvent("zav_app_sceneFps", map);
}

// Reset between engines in one process (util/ProcessWide.h): the instance holds no state, so a
// reset only starts a new lifetime for the scripts' handles.
namespace {
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("EventManager", [] { EventManager::INSTANCE.lifeToken.Renew(); });
}  // namespace
