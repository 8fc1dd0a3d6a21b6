#include "net/TobrinBreakpointRenewal.h"

#include <cmath>

#include "engine/async/Awaiters.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Util::Web {

namespace {

// Depth first below `obj`: the first active object called `name`.
engine::GameObject* FindBelow(const engine::GameObject& obj, const std::string& name) {
    for (const auto& child : obj.children()) {
        if (!child->activeInHierarchy()) continue;
        if (child->name() == name) return child.get();
        if (auto* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

std::string Percent(uint64_t now, uint64_t total) {
    double ratio = total == 0 ? 1.0 : static_cast<double>(now) / static_cast<double>(total);
    return std::to_string(static_cast<long long>(std::floor(ratio * 100.0))) + "%";
}

}  // namespace

void TobrinBreakpointRenewal::Awake() {
    // An address set in the scene wins; the built-in placeholder gives way to the setting.
    if (Url == PLACEHOLDER_URL && engine::Engine::HasCurrent())
        Url = engine::Engine::Current().settings().Option("download-url", PLACEHOLDER_URL);
    RegisterMessage("OnClickStartDownload", [this](const std::string&) { OnClickStartDownload(); });
    RegisterMessage("OnClickStop", [this](const std::string&) { OnClickStop(); });
}

void TobrinBreakpointRenewal::Start() {
    if (ProgressBar) ProgressBar->set_value(0.0f);
    if (SliderValue) SliderValue->text = "0.0%";
    startBtn = FindButton("Start Button");
    pauseBtn = FindButton("Pause Button");
    if (startBtn) startListener_ = startBtn->onClick.AddListener([this] { OnClickStartDownload(); });
    if (pauseBtn) pauseListener_ = pauseBtn->onClick.AddListener([this] { OnClickStop(); });
}

void TobrinBreakpointRenewal::OnDestroy() {
    // The routines have ended already (their transfers paused, files synced and closed); the
    // buttons may outlive this panel, so they must not call it any more.
    if (startBtn) startBtn->onClick.RemoveListener(startListener_);
    if (pauseBtn) pauseBtn->onClick.RemoveListener(pauseListener_);
}

engine::Button* TobrinBreakpointRenewal::FindButton(const std::string& name) const {
    // This panel's own button first, so that two panels in a scene keep to their own.
    engine::GameObject* obj = nullptr;
    for (const engine::GameObject* g = gameObject(); g && !obj; g = g->Parent()) obj = FindBelow(*g, name);
    if (!obj) obj = engine::GameObject::Find(name);
    engine::Button* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    if (!button) engine::Log::Error("TobrinBreakpointRenewal: no object \"" + name + "\" with a Button");
    return button;
}

std::string TobrinBreakpointRenewal::TargetFile() const {
    return FilePath.empty() ? engine::Application::persistentDataPath() + DEFAULT_FILE : FilePath;
}

void TobrinBreakpointRenewal::OnClickStartDownload() {
    if (running_ && !running_->isDone()) {
        engine::Log::Warning("TobrinBreakpointRenewal: " + TargetFile() +
                             " is being downloaded already; this start was ignored");
        return;
    }
    StartCoroutine(DownloadFile(Url, TargetFile(), [this] { CallBack(); }));
}

void TobrinBreakpointRenewal::OnClickStop() {
    if (!_isStop) {
        SetCaption(CAPTION_CONTINUE);
        engine::Log::Info(CAPTION_PAUSE);
        _isStop = true;
        // At once: what has arrived is written and synced and the file closed, so a continue
        // right after can never meet a second writer.
        if (running_) running_->Pause();
    } else {
        SetCaption(CAPTION_PAUSE);
        engine::Log::Info(CAPTION_CONTINUE);
        _isStop = false;
        OnClickStartDownload();
    }
}

void TobrinBreakpointRenewal::CallBack() { engine::Log::Info(LOG_COMPLETE); }

void TobrinBreakpointRenewal::SetCaption(const std::string& caption) {
    if (!pauseBtn) return;
    if (auto* text = pauseBtn->gameObject()->GetComponentInChildren<engine::Text>(true)) text->text = caption;
}

void TobrinBreakpointRenewal::ShowProgress(uint64_t now, uint64_t total) {
    float ratio = total == 0 ? 1.0f : static_cast<float>(static_cast<double>(now) / static_cast<double>(total));
    if (ProgressBar) ProgressBar->set_value(ratio);
    if (SliderValue) SliderValue->text = Percent(now, total);
}

engine::Routine TobrinBreakpointRenewal::DownloadFile(std::string url, std::string filePath,
                                                      std::function<void()> callBack) {
    engine::RangeTransferOptions options;
    options.expectedSha256 = Sha256;
    std::unique_ptr<engine::RangeTransfer> transfer = engine::RangeTransfer::Start(url, filePath, options);
    if (transfer->isDone()) {
        // Another writer holds the file (its warning is logged), or it cannot be opened.
        lastResult_ = transfer->result();
        if (lastResult_->status == engine::RangeTransferStatus::Failed) engine::Log::Error(lastResult_->error);
        co_return;
    }
    // Cleared on every way out, including this routine ending with its panel, unless a newer
    // transfer (a continue right after a pause) has taken its place.
    struct Running {
        TobrinBreakpointRenewal* panel;
        engine::RangeTransfer* mine;
        ~Running() {
            if (panel->running_ == mine) panel->running_ = nullptr;
        }
    } running{this, transfer.get()};
    running_ = transfer.get();

    bool fetching = false;
    transfer->onSized = [filePath](const engine::RangeTransfer& t) {
        engine::Log::Info("TobrinBreakpointRenewal: " + filePath + " holds " + std::to_string(t.length()) + " of " +
                          std::to_string(t.total()) + " bytes");
    };
    transfer->onFetch = [&fetching](const engine::RangeTransfer&) {
        if (!fetching) engine::Log::Info(LOG_NOT_COMPLETE);
        fetching = true;
    };
    // Only a transfer that fetched bytes moves the bar: a file found whole shows nothing new.
    transfer->onProgress = [this, &fetching](const engine::RangeTransfer& t) {
        if (fetching) ShowProgress(t.length(), t.total());
    };

    while (!transfer->Step()) co_await engine::NextFrame{};

    if (running_ != transfer.get()) co_return;  // paused, and a newer transfer runs
    lastResult_ = transfer->result();
    const engine::RangeTransferResult& r = *lastResult_;
    switch (r.status) {
        case engine::RangeTransferStatus::Completed:
            // A file already whole was fetched by an earlier transfer, which called back then.
            if (r.wasComplete) break;
            if (ProgressBar) ProgressBar->set_value(1.0f);
            if (SliderValue) SliderValue->text = "100%";
            if (callBack) callBack();
            break;
        case engine::RangeTransferStatus::Failed:
            engine::Log::Error(r.error);
            break;
        default:
            break;  // paused: the pause button has said so
    }
}

}  // namespace Util::Web
