#pragma once
// The patch folder's all-or-nothing batch save. A batch is first written whole into a staging
// area (archives unpacked there); only then is a journal written that names every staged entry,
// and the entries are switched in by renames, the patch list last. A later launch that finds a
// journal completes the switch-in; one that finds staging without a journal drops it. So an
// interruption at any instant leaves the old set or the new one, never a mixture.
//
//   patch/.staging/new/<path>          staged files and unpacked folders
//   patch/.staging/old/<n>             folders moved aside during the switch-in
//   patch/.staging/asset-version.json  the staged patch list
//   patch/.journal.json                {"version":1,"entries":[{"path":..,"folder":..}],"list":true}
//   patch/.digests.json                SHA-256 of every file unpacked from an archive, staged and
//                                      switched in with the batch like any other entry:
//                                      {"version":1,"archives":{"assets/Lua.zip":{"start.txt":"<hex>"}}}
//
// A store is used by one thread at a time; the update service runs a whole save (staging,
// Prepare, SwitchIn) on a background thread, since the flushes take longer than a frame.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class PatchStore {
public:
    explicit PatchStore(std::filesystem::path patchDir);

    static constexpr int kJournalVersion = 1;

    enum class Recovery { Nothing, RolledForward, RolledBack };
    // Completes a journalled switch-in or drops an uncommitted staging area. A journal that
    // names a path that is not relative and inside the patch folder (IsUsableAssetPath), or has
    // another format version, is refused with std::runtime_error and nothing is touched.
    Recovery Recover();

    // Starts a batch with an empty staging area (dropping any leftover one).
    void Begin();
    // Stages a file's bytes for `path`. Throws std::runtime_error when it cannot be written.
    void StageFile(const std::string& path, std::string_view bytes);
    // The staged folder that will replace `folder` (made empty); the caller fills it.
    std::filesystem::path StageFolder(const std::string& folder);
    // Stages the new patch list and flushes everything staged to disk. Throws when the batch
    // cannot be made durable (nothing has changed then).
    void Prepare(const std::string& listText);
    // Writes the journal and switches the prepared batch in. Once the journal is written the
    // switch-in is decided and is completed now or at the next Recover().
    void SwitchIn();
    // Prepare, then SwitchIn.
    void Commit(const std::string& listText);
    // Drops the staging area; nothing of the batch remains.
    void Abort();

    // What the folder holds of a save in progress, for a log line ("a journal, a staging
    // area" or "no save in progress").
    std::string DescribeState() const;

    static constexpr const char* DIGESTS_FILE = ".digests.json";

    // Test seam: called with a step name ("staged", "journal", "entry", "list", "done") during Commit and
    // recovery, so a test can stop the process at an exact point.
    static void SetStepHook(std::function<void(const std::string& step)> hook);

private:
    struct Entry {
        std::string path;
        bool folder;
    };
    void RollForward(const std::vector<Entry>& entries, bool hasList);
    void Cleanup();
    std::filesystem::path dir_;
    std::vector<Entry> staged_;
};

}  // namespace Framework
