#pragma once
// The front door of the built-in resource loader: one shared loader, text and JSON helpers, and
// the queue of asynchronous loads (first in, first out). Every queued load starts at once on
// ResMgr and each finished one starts the next: the queue fixes the order loads start in, not
// how many run.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/ResLoader.h"
#include "sdk/Utils/JsonUtil.h"

namespace Util::Res {

class ResourceUtil {
public:
    static ResLoader& RES_LOADER();
    static std::deque<std::shared_ptr<IEnumeratorTask>>& ASYNC_LOAD_TASK_STACK();

    template <class T>
    static T* Load(const std::string& path) {
        return RES_LOADER().LoadSync<T>(path);
    }
    template <class T>
    static void LoadAsync(const std::string& path, std::function<void(T*)> onLoad) {
        RES_LOADER().LoadAsync<T>(path, std::move(onLoad));
    }
    static void Release(const std::shared_ptr<IResources>& resource) { RES_LOADER().Release(resource); }
    static void Release(const std::string& path) { RES_LOADER().Release(path); }
    static void ReleaseAll() { RES_LOADER().ReleaseAll(); }

    // The text of the text resource at path; nothing when there is none.
    static std::optional<std::string> LoadStr(const std::string& path);
    // The text resource at path converted to T by the SDK's JSON utility; nothing when there is
    // no such resource, or (logged) when its text does not convert.
    template <class T>
    static std::optional<T> LoadJson(const std::string& path) {
        auto text = LoadStr(path);
        if (!text) return std::nullopt;
        return ZavSDK::Scripts::Utils::JsonUtil::ToObject<T>(*text, false);
    }

    // Queues a load and starts the oldest one; an absent task is ignored.
    static void AddAsyncLoadTask(std::shared_ptr<IEnumeratorTask> task);
    static void TryStartNextIEnumeratorTask();

    // A new shared loader, an empty queue and global pool (tests, and a second engine).
    static void ResetForNewProcess();
};

}  // namespace Util::Res
