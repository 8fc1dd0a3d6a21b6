#include "assets/PatchStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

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

void WriteAll(const fs::path& path, std::string_view bytes, bool durable) {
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
    if (durable && ::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        Fail("cannot flush", path);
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

void PatchStore::WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    fs::create_directories(target.parent_path());
    fs::path tmp = target;
    tmp += ".tmp";
    WriteAll(tmp, bytes, true);
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int saved = errno;
        fs::remove(tmp);
        errno = saved;
        Fail("cannot replace", target);
    }
    SyncFolder(target.parent_path());
}

PatchStore::Recovery PatchStore::Recover() {
    fs::path journal = dir_ / ".journal.json";
    std::error_code ec;
    if (fs::exists(journal, ec)) {
        std::vector<Entry> entries;
        bool hasList = false;
        try {
            std::ifstream in(journal, std::ios::binary);
            auto j = nlohmann::json::parse(in);
            for (auto& e : j.at("entries")) entries.push_back({e.at("path").get<std::string>(), e.at("folder").get<bool>()});
            hasList = j.value("list", false);
        } catch (const std::exception& e) {
            // The journal is renamed into place whole, so this is damage from outside. The old
            // set cannot be told apart from a half switch-in any more; keep what is there.
            engine::Log::Error(std::string("PatchStore: unreadable journal, dropped: ") + e.what());
            Cleanup();
            return Recovery::RolledBack;
        }
        engine::Log::Warning("PatchStore: completing an interrupted patch save");
        RollForward(entries, hasList);
        return Recovery::RolledForward;
    }
    if (fs::exists(dir_ / ".staging", ec)) {
        engine::Log::Warning("PatchStore: dropping an unfinished patch save");
        Cleanup();
        return Recovery::RolledBack;
    }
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
    WriteAll(target, bytes, false);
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
    fs::path staging = dir_ / ".staging";
    WriteAll(staging / "asset-version.json", listText, false);
    SyncFileSystem(dir_);
    Step("staged");
    nlohmann::json entries = nlohmann::json::array();
    for (auto& e : staged_) entries.push_back({{"path", e.path}, {"folder", e.folder}});
    nlohmann::json journal{{"version", 1}, {"entries", entries}, {"list", true}};
    fs::path tmp = dir_ / ".journal.tmp";
    WriteAll(tmp, journal.dump(), true);
    if (::rename(tmp.c_str(), (dir_ / ".journal.json").c_str()) != 0) Fail("cannot write the journal in", dir_);
    SyncFolder(dir_);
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
    fs::remove(dir_ / ".journal.tmp", ec);
}

}  // namespace Framework
