/*
 * Replaces whole files and reads them back, reporting failures as SaveDataError. A write passes
 * through WriteAndSync, the optional hook, the rename and SyncFolder, in that order; a failure up
 * to the rename removes the temporary file.
 */
#include "engine/io/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/FileContents.h"

namespace engine {

namespace {

// Reads errno, so callers build the message before removing the temporary file, which could change
// it.
std::string Why(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

// Writes and flushes to disk; false with errno set on failure.
bool WriteAndSync(const std::filesystem::path& p, std::string_view bytes) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // One call may take only part of the bytes: of 10 with 4 written, the next pass starts at
        // data + 4 with 6 left. An interrupted call is simply repeated.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Closing may overwrite errno, and the caller still needs the cause of the failed
            // write.
            int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    // Some file systems report a write error only on close, so its result counts too.
    return ::close(fd) == 0;
}

// Flushes the folder's entry, so that the rename itself survives a power loss. An empty `dir`
// means the current folder.
void SyncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // best effort: the rename itself is already atomic
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     const std::function<void(const std::filesystem::path& temp)>& beforeRename) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = path.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        if (ec) throw SaveDataError("cannot create folder " + dir.string() + ": " + ec.message());
    }
    std::filesystem::path temp = path;
    // The process id keeps processes apart and the counter keeps threads and calls apart: "a.sav"
    // may become "a.sav.812-0.tmp". Staying in the target's folder keeps the rename within one
    // file system.
    temp += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    if (!WriteAndSync(temp, bytes)) {
        std::string msg = Why("cannot write", temp);
        std::filesystem::remove(temp, ec);
        throw SaveDataError(msg);
    }
    try {
        if (beforeRename) beforeRename(temp);
    } catch (...) {
        std::filesystem::remove(temp, ec);
        throw;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string msg = Why("cannot replace", path);
        std::filesystem::remove(temp, ec);
        throw SaveDataError(msg);
    }
    SyncFolder(dir);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    FileContents file = ReadFileContents(path);
    switch (file.status) {
        case FileReadStatus::Read: return std::move(file.bytes);
        case FileReadStatus::Missing: return std::nullopt;
        case FileReadStatus::NotAFile: throw SaveDataError(path.string() + " is not a file");
        case FileReadStatus::CannotOpen:
        case FileReadStatus::CannotRead: break;
    }
    throw SaveDataError("cannot read " + path.string() + ": " + file.reason);
}

}  // namespace engine
