/*
 * Manages a partly downloaded file together with a small JSON record naming the server version its
 * bytes came from. Open locks the file and takes its size as length_, which from then on is the
 * position where Append writes and which Truncate resets. Close and Remove both release the lock
 * and set fd_ to -1, the mark of a closed object. Open reports failure through its arguments,
 * whereas failed writes, reads, truncations and syncs throw.
 */
#include "engine/web/PartialFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Why(const std::string& what, const fs::path& p, int err) {
    return what + " " + p.string() + ": " + std::strerror(err);
}

}  // namespace

std::string ResourceValidator::IfRangeValue() const {
    if (!etag.empty() && !etag.starts_with("W/")) return etag;
    return lastModified;
}

bool ResourceValidator::Contradicts(const ResourceValidator& other) const {
    // Tags outrank dates: if both sides have one, the dates are not looked at, even if they
    // differ. A tag on one side and only a date on the other cannot be compared, which counts as
    // no contradiction.
    if (!etag.empty() && !other.etag.empty()) return etag != other.etag;
    if (!lastModified.empty() && !other.lastModified.empty()) return lastModified != other.lastModified;
    return false;
}

std::unique_ptr<PartialFile> PartialFile::Open(const fs::path& path, OpenStatus& status, std::string& error) {
    // Preset so that the early returns need only fill `error`; just the busy and success paths
    // change it.
    status = OpenStatus::Failed;
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
            return nullptr;
        }
    }
    // O_EXCL first, to know whether this open made the file (and may take it away again).
    bool created = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        error = Why("cannot open", path, errno);
        return nullptr;
    }
    // flock belongs to this open file, so a second open of the same file conflicts even in
    // this process; the kernel drops it when the process dies.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once because close may overwrite errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            status = OpenStatus::Busy;
            error = path.string() + " is being downloaded by another transfer";
        } else {
            error = Why("cannot lock", path, err);
        }
        return nullptr;
    }
    struct stat st {};
    // The size is read only once the lock is held, so another writer that honours the lock cannot
    // change it afterwards.
    if (::fstat(fd, &st) != 0) {
        error = Why("cannot read the size of", path, errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path.string() + " is not a file";
        return nullptr;
    }
    status = OpenStatus::Opened;
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<PartialFile>(new PartialFile(path, fd, created, static_cast<uint64_t>(st.st_size)));
}

PartialFile::PartialFile(fs::path path, int fd, bool created, uint64_t length)
    : path_(std::move(path)), fd_(fd), created_(created), length_(length) {}

PartialFile::~PartialFile() {
    // Close throws when the sync fails, and an exception leaving a destructor would end the
    // program.
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Warning(std::string("RangeTransfer: ") + e.what());
    }
}

void PartialFile::Append(const uint8_t* data, size_t size) {
    while (size > 0) {
        // pwrite may take only part of the data. With length_ at 100 and 50 bytes to write, a
        // write of 30 moves length_ to 130, and the next pass writes the other 20 there.
        ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(length_));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(Why("cannot write", path_, errno));
        }
        data += n;
        size -= static_cast<size_t>(n);
        length_ += static_cast<uint64_t>(n);
    }
}

void PartialFile::Truncate() {
    if (::ftruncate(fd_, 0) != 0) throw std::runtime_error(Why("cannot truncate", path_, errno));
    // Reset only after ftruncate has succeeded, so that length_ still matches the file if it
    // throws.
    length_ = 0;
    RemoveValidator();
}

size_t PartialFile::ReadAt(uint64_t offset, uint8_t* into, size_t size) const {
    for (;;) {
        ssize_t n = ::pread(fd_, into, size, static_cast<off_t>(offset));
        // A single read may return less than `size`, and 0 at the end of the file, so a caller
        // that needs more has to loop.
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) throw std::runtime_error(Why("cannot read", path_, errno));
    }
}

void PartialFile::Sync() {
    if (fd_ >= 0 && ::fsync(fd_) != 0) throw std::runtime_error(Why("cannot sync", path_, errno));
}

void PartialFile::Close() {
    if (fd_ < 0) return;
    // The error is kept and thrown last, so the descriptor is closed and the lock released even
    // when the sync fails.
    int syncError = ::fsync(fd_) == 0 ? 0 : errno;
    if (created_ && length_ == 0) {
        // Still holding the lock, so no other writer has it.
        std::error_code ec;
        fs::remove(path_, ec);
        RemoveValidator();
    }
    ::close(fd_);
    fd_ = -1;
    if (syncError) throw std::runtime_error(Why("cannot sync", path_, syncError));
}

void PartialFile::Remove() {
    std::error_code ec;
    // Deleted while the lock is still held. A failure to delete is ignored.
    fs::remove(path_, ec);
    RemoveValidator();
    if (fd_ >= 0) ::close(fd_);
    // Makes a later Close, including the destructor's, return at once instead of closing the
    // descriptor twice.
    fd_ = -1;
    length_ = 0;
}

fs::path PartialFile::RecordPath(const fs::path& file) {
    fs::path record = file;
    // `+=` appends to the name itself, so "a.bin" gives "a.bin.resume.json"; `/=` would make a
    // path below the file.
    record += ".resume.json";
    return record;
}

std::optional<ResourceValidator> PartialFile::ReadValidator() const {
    try {
        auto text = ReadWholeFile(RecordPath(path_));
        if (!text) return std::nullopt;
        auto json = nlohmann::json::parse(*text);
        ResourceValidator v;
        // A missing key gives an empty string, but a value of another type throws and ends in the
        // handler below, which gives up the whole record.
        v.etag = json.value("etag", "");
        v.lastModified = json.value("lastModified", "");
        return v;
    } catch (const std::exception& e) {
        Log::Warning("RangeTransfer: the resume record " + RecordPath(path_).string() + " is unreadable (" + e.what() +
                     "); resuming without it");
        return std::nullopt;
    }
}

void PartialFile::WriteValidator(const ResourceValidator& v) {
    nlohmann::json json = {{"etag", v.etag}, {"lastModified", v.lastModified}};
    WriteFileAtomic(RecordPath(path_), json.dump() + "\n");
}

void PartialFile::RemoveValidator() {
    std::error_code ec;
    // The error code is dropped: callers need not know whether a record exists, and a failed
    // removal goes unreported.
    fs::remove(RecordPath(path_), ec);
}

}  // namespace engine
