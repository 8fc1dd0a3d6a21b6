/*
 * Holds the shared loader and the queue of pending loads as function-local statics, built on first
 * use, so code running during static initialisation can reach them.
 */
#include "config/ResourceUtil.h"

#include "config/ResMgr.h"
#include "engine/resources/TextAsset.h"
#include "util/ProcessWide.h"

namespace Util::Res {

namespace {
std::unique_ptr<ResLoader>& Loader() {
    static std::unique_ptr<ResLoader> loader;
    return loader;
}
}  // namespace

ResLoader& ResourceUtil::RES_LOADER() {
    // Built again on demand after ResetForNewProcess, which leaves a reference taken before it
    // dangling.
    if (!Loader()) Loader() = std::make_unique<ResLoader>();
    return *Loader();
}

std::deque<std::shared_ptr<IEnumeratorTask>>& ResourceUtil::ASYNC_LOAD_TASK_STACK() {
    static std::deque<std::shared_ptr<IEnumeratorTask>> queue;
    return queue;
}

std::optional<std::string> ResourceUtil::LoadStr(const std::string& path) {
    auto* text = Load<engine::TextAsset>(path);
    if (!text) return std::nullopt;
    return text->text();
}

void ResourceUtil::AddAsyncLoadTask(std::shared_ptr<IEnumeratorTask> task) {
    if (!task) return;
    ASYNC_LOAD_TASK_STACK().push_back(std::move(task));
    TryStartNextIEnumeratorTask();
}

void ResourceUtil::TryStartNextIEnumeratorTask() {
    auto& queue = ASYNC_LOAD_TASK_STACK();
    if (queue.empty()) return;
    // Taken off the queue before it starts, so a load that finishes inside StartCoroutine calls
    // back to find the next task and not this one again.
    auto task = std::move(queue.front());
    queue.pop_front();
    ResMgr::instance()->StartCoroutine(task->DoLoadAsync([] { TryStartNextIEnumeratorTask(); }));
}

void ResourceUtil::ResetForNewProcess() {
    Loader().reset();
    ASYNC_LOAD_TASK_STACK().clear();
    ResLoader::GLOBAL_LOADED_ASSETS_POOL().clear();
}

}  // namespace Util::Res

// Reset between engines in one process (util/ProcessWide.h).
namespace {
// The bool exists for its initialiser, which registers the reset before main.
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("ResourceUtil", &Util::Res::ResourceUtil::ResetForNewProcess);
}  // namespace
