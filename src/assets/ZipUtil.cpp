/*
 * Empties and refills a folder from an in-memory archive, passing the extractor's per-entry hooks
 * on to an optional callback.
 */
#include "assets/ZipUtil.h"

#include <filesystem>

namespace Framework {
namespace fs = std::filesystem;

bool ZipUtil::Unzip(const std::string_view* bytes, const std::string& folder, const std::string& password,
                    ZipUnzipCallback* callback, const std::string& archiveName) {
    if (!bytes || folder.empty()) {
        if (callback) callback->OnFinish(false);
        return false;
    }
    if (fs::exists(folder)) {
        // Read-only entries must not keep the old set alive.
        for (auto& e : fs::recursive_directory_iterator(folder))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        // The old content is gone before extraction starts, so a later throw leaves the folder
        // empty or partly filled.
        fs::remove_all(folder);
    }
    fs::create_directories(folder);
    engine::ZipExtractHooks hooks;
    hooks.archiveName = archiveName;
    if (callback) {
        hooks.onPre = [callback](const engine::ZipEntryInfo& e) { return callback->OnPre(e); };
        hooks.onPost = [callback](const engine::ZipEntryInfo& e) { callback->OnPost(e); };
    }
    // A throw here passes straight to the caller and skips OnFinish, so callers must handle the
    // exception as well as the callback.
    engine::ExtractZipFromMemory(*bytes, folder, password, hooks, COPY_BLOCK);
    if (callback) callback->OnFinish(true);
    return true;
}

}  // namespace Framework
