#include "assets/PatchStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "assets/AssetManifest.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace Framework {
namespace fs = std::filesystem;

namespace {

std::function<void(const std::string&)>& StepHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
void Step(const std::string& name) {
    if (StepHook()) StepHook()(name);
}

[[noreturn]] void Fail(const std::string& what, const fs::path& p) {
    throw std::runtime_error(what + " " + p.string() + ": " + std::strerror(errno));
}

// A staged file; the whole staging area is flushed at once before the journal is written.
void WriteStaged(const fs::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create", path);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno ? errno : ENOSPC;
            ::close(fd);
            errno = saved;
            Fail("cannot write", path);
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) Fail("cannot write", path);
}

void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Flushes everything written on the patch folder's file system (the staged tree) in one call.
void SyncFileSystem(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open", dir);
    int rc = ::syncfs(fd);
    int saved = errno;
    ::close(fd);
    errno = saved;
    if (rc != 0) Fail("cannot flush", dir);
}

}  // namespace

PatchStore::PatchStore(fs::path patchDir) : dir_(std::move(patchDir)) {}

void PatchStore::SetStepHook(std::function<void(const std::string&)> hook) { StepHook() = std::move(hook); }

std::string PatchStore::DescribeState() const {
    std::error_code ec;
    std::vector<std::string> parts;
    if (fs::exists(dir_ / ".journal.json", ec)) parts.push_back("a journal (the switch-in completes at the next launch)");
    if (fs::exists(dir_ / ".staging", ec)) parts.push_back("a staging area");
    if (parts.empty()) return "no save in progress";
    std::string out = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) out += ", " + parts[i];
    return out;
}

PatchStore::Recovery PatchStore::Recover() {
    fs::path journal = dir_ / ".journal.json";
    std::error_code ec;
    if (fs::exists(journal, ec)) {
        std::vector<Entry> entries;
        bool hasList = false;
        int version = 0;
        try {
            std::string text = engine::ReadWholeFile(journal).value_or("");
            auto j = engine::ParseJsonText<nlohmann::json>(text);
            for (auto& e : j.at("entries")) entries.push_back({e.at("path").get<std::string>(), e.at("folder").get<bool>()});
            hasList = j.value("list", false);
            version = j.value("version", 0);
        } catch (const std::exception& e) {
            // The journal is renamed into place whole, so this is damage from outside. The old
            // set cannot be told apart from a half switch-in any more; keep what is there.
            engine::Log::Error(std::string("PatchStore: unreadable journal, dropped: ") + e.what());
            Cleanup();
            return Recovery::RolledBack;
        }
        // Recovery renames what the journal names, so a journal that names anything but a
        // place inside the patch folder (or comes from another format) is refused whole, before
        // anything is touched.
        if (version != kJournalVersion)
            throw std::runtime_error("PatchStore: the journal " + journal.string() + " has format version " +
                                     std::to_string(version) + ", not " + std::to_string(kJournalVersion) +
                                     "; recovery refused, nothing changed");
        for (const auto& e : entries) {
            if (!IsUsableAssetPath(e.path) && e.path != DIGESTS_FILE)
                throw std::runtime_error("PatchStore: the journal " + journal.string() + " names \"" + e.path +
                                         "\", which is not a relative path inside the patch folder; recovery "
                                         "refused, nothing changed");
        }
        engine::Log::Warning("PatchStore: completing an interrupted patch save");
        RollForward(entries, hasList);
        return Recovery::RolledForward;
    }
    if (fs::exists(dir_ / ".staging", ec)) {
        // Only a staging area that holds something was an unfinished save; an empty one (a save
        // stopped before it wrote a byte) goes silently.
        bool unfinished = !fs::is_empty(dir_ / ".staging" / "new", ec) ||
                          fs::exists(dir_ / ".staging" / "asset-version.json", ec);
        Cleanup();
        if (!unfinished) return Recovery::Nothing;
        engine::Log::Warning("PatchStore: dropping an unfinished patch save");
        return Recovery::RolledBack;
    }
    Cleanup();  // a journal's temporary file left by a kill before the journal was in place
    return Recovery::Nothing;
}

void PatchStore::Begin() {
    staged_.clear();
    fs::remove_all(dir_ / ".staging");
    fs::create_directories(dir_ / ".staging" / "new");
}

void PatchStore::StageFile(const std::string& path, std::string_view bytes) {
    fs::path target = dir_ / ".staging" / "new" / path;
    fs::create_directories(target.parent_path());
    WriteStaged(target, bytes);
    std::erase_if(staged_, [&](const Entry& e) { return e.path == path; });
    staged_.push_back({path, false});
}

fs::path PatchStore::StageFolder(const std::string& folder) {
    fs::path target = dir_ / ".staging" / "new" / folder;
    fs::remove_all(target);
    fs::create_directories(target);
    std::erase_if(staged_, [&](const Entry& e) { return e.path == folder; });
    staged_.push_back({folder, true});
    return target;
}

void PatchStore::Commit(const std::string& listText) {
    Prepare(listText);
    SwitchIn();
}

void PatchStore::Prepare(const std::string& listText) {
    fs::path staging = dir_ / ".staging";
    WriteStaged(staging / "asset-version.json", listText);
    SyncFileSystem(dir_);
    Step("staged");
}

void PatchStore::SwitchIn() {
    nlohmann::json entries = nlohmann::json::array();
    for (auto& e : staged_) entries.push_back({{"path", e.path}, {"folder", e.folder}});
    nlohmann::json journal{{"version", kJournalVersion}, {"entries", entries}, {"list", true}};
    try {
        engine::WriteFileAtomic(dir_ / ".journal.json", journal.dump());
    } catch (const engine::SaveDataError& e) {
        throw std::runtime_error(std::string("cannot write the journal: ") + e.what());
    }
    Step("journal");
    RollForward(staged_, true);
    staged_.clear();
}

void PatchStore::RollForward(const std::vector<Entry>& entries, bool hasList) {
    fs::path staging = dir_ / ".staging";
    int n = 0;
    for (const auto& e : entries) {
        fs::path src = staging / "new" / e.path;
        fs::path dst = dir_ / e.path;
        std::error_code ec;
        if (fs::exists(src, ec) || fs::is_symlink(src, ec)) {
            fs::create_directories(dst.parent_path());
            // A folder (or a file standing where a folder goes, or the reverse) moves aside
            // first; rename replaces a plain file atomically.
            if (fs::exists(dst, ec) && (e.folder || fs::is_directory(dst, ec))) {
                fs::path aside = staging / "old" / std::to_string(n);
                fs::create_directories(aside.parent_path());
                fs::remove_all(aside);
                fs::rename(dst, aside);
            }
            fs::rename(src, dst);
        }
        ++n;
        Step("entry");
    }
    fs::path list = staging / "asset-version.json";
    std::error_code ec;
    if (hasList && fs::exists(list, ec)) fs::rename(list, dir_ / "asset-version.json");
    Step("list");
    SyncFileSystem(dir_);
    fs::remove(dir_ / ".journal.json");
    SyncFolder(dir_);
    Step("done");
    fs::remove_all(staging, ec);
}

void PatchStore::Abort() {
    staged_.clear();
    Cleanup();
}

void PatchStore::Cleanup() {
    std::error_code ec;
    fs::remove_all(dir_ / ".staging", ec);
    fs::remove(dir_ / ".journal.json", ec);
    // The shared atomic writer's temporaries: ".journal.json.<pid>-<n>.tmp" (and the single
    // ".journal.tmp" of earlier builds).
    for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == ".journal.tmp" || (name.starts_with(".journal.json.") && name.ends_with(".tmp")))
            fs::remove(it->path(), ec);
    }
}

}  // namespace Framework
