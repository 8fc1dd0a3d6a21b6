#pragma once
// A download panel for one large file: a start button, a pause/continue button, a slider and a
// percentage label. The file is fetched with resume support (engine::RangeTransfer): whatever
// part already lies on disk is kept and only the missing bytes are requested; pausing writes
// and syncs what has arrived and closes the file, continuing starts a new transfer from the
// file's length. Its captions and log lines are Chinese, as the game shows them.
//
// Where things go: the file is `FilePath`, by default "MP4/test.mp4" under the persistent data
// folder (the packaged folder is read-only on a phone); the address is `Url`, whose built-in
// placeholder gives way to the setting "download-url" when one is given.
//
// One transfer per file: a start while one runs is ignored with a warning, and so is a start
// for a file that another panel or process is writing. The finished file is checked against
// the server's Repr-Digest/Digest and against `Sha256` when set; only a checked file of the
// server's length calls CallBack.
#include <functional>
#include <optional>
#include <string>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/web/RangeTransfer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Util::Web {

class TobrinBreakpointRenewal : public engine::Behaviour {
public:
    // The built-in address: a placeholder, replaced by the "download-url" setting when given.
    static constexpr const char* PLACEHOLDER_URL = "http://127.0.0.1:8080/MP4/test.mp4";
    // Below the persistent data folder.
    static constexpr const char* DEFAULT_FILE = "/MP4/test.mp4";

    // Captions of the pause button and log lines.
    static constexpr const char* CAPTION_CONTINUE = "继续下载";
    static constexpr const char* CAPTION_PAUSE = "暂停下载";
    static constexpr const char* LOG_NOT_COMPLETE = "还没下载完成";
    static constexpr const char* LOG_COMPLETE = "下载完成";

    engine::Ref<engine::Slider> ProgressBar;
    engine::Ref<engine::Text> SliderValue;
    std::string Url = PLACEHOLDER_URL;
    // The target file; empty for the default under the persistent data folder.
    std::string FilePath;
    // The SHA-256 (hex) the finished file must have; empty for none.
    std::string Sha256;

    template <class V>
    void Fields(V& v) {
        v("ProgressBar", ProgressBar);
        v("SliderValue", SliderValue);
        v("Url", Url);
        v("FilePath", FilePath);
        v("Sha256", Sha256);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The start button: starts DownloadFile with Url, the target file and CallBack, unless a
    // transfer of this panel runs already.
    void OnClickStartDownload();
    // The pause button: pauses a running download at once (its file written, synced and
    // closed), or continues a paused one.
    void OnClickStop();
    // Called when the file is complete and checked.
    void CallBack();

    // The file the download writes.
    std::string TargetFile() const;
    bool isStop() const { return _isStop; }
    bool isDownloading() const { return running_ && !running_->isDone(); }
    // The running transfer, or null.
    const engine::RangeTransfer* transfer() const { return running_; }
    // How the last transfer of this panel ended; nullopt before one has ended.
    const std::optional<engine::RangeTransferResult>& lastResult() const { return lastResult_; }
    engine::Button* startButton() const { return startBtn.get(); }
    engine::Button* pauseButton() const { return pauseBtn.get(); }

private:
    engine::Routine DownloadFile(std::string url, std::string filePath, std::function<void()> callBack);
    void ShowProgress(uint64_t now, uint64_t total);
    void SetCaption(const std::string& caption);
    engine::Button* FindButton(const std::string& name) const;

    bool _isStop = false;
    engine::Ref<engine::Button> startBtn;
    engine::Ref<engine::Button> pauseBtn;
    int startListener_ = 0, pauseListener_ = 0;
    engine::RangeTransfer* running_ = nullptr;  // owned by its DownloadFile routine
    std::optional<engine::RangeTransferResult> lastResult_;
};

}  // namespace Util::Web
