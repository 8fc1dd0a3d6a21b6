#pragma once
// The immediate-mode pieces of rendering that game code calls: clearing the current render
// target (GL), screenshots (ScreenCapture) and the GUI event being handled (Event). Without
// drawing, a render target is what was last cleared into it; a screenshot is an image of that.
#include <memory>
#include <string>

#include "engine/core/LifeToken.h"
#include "engine/math/Color.h"

namespace engine {

class Texture2D;

// What the screen holds: the colour of its last colour clear (black at start-up), and how often
// colour and depth were cleared.
struct RenderTargetState {
    Color color = Color::black();
    int colorClears = 0;
    int depthClears = 0;
    int lastClearFrame = -1;
};

struct GL {
    // Clears the current render target (the screen): depth, colour to `backgroundColor`, or both.
    static void Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);
    static const RenderTargetState& screen();
};

struct ScreenCapture {
    // Writes a PNG of the screen to `path` at the end of this frame's render pass, `superSize`
    // times the screen's size (1 to 8). A failure is logged.
    static void CaptureScreenshot(const std::string& path, int superSize = 1);
    // An image of the screen as it stands, owned by the caller.
    static std::unique_ptr<Texture2D> CaptureScreenshotAsTexture(int superSize = 1);
};

enum class EventType { MouseDown = 0, MouseUp = 1, MouseMove = 2, MouseDrag = 3, KeyDown = 4, KeyUp = 5,
                       ScrollWheel = 6, Repaint = 7, Layout = 8, Ignore = 11, Used = 12 };

// The GUI event OnGUI handles; only set during the GUI pass of the render slot, which sends a
// Layout event and then a Repaint event every frame.
struct Event {
    EventType type = EventType::Ignore;
    // The event belongs to the engine's render state: a script's handle to it reads as
    // destroyed once that engine is gone.
    LifeToken lifeToken;
    static Event* current();
};

}  // namespace engine
