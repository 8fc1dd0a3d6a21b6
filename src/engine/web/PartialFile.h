#pragma once
// The file a resumable download writes. It is opened at its current length and written at its
// end, locked against a second writer (in this process or another) for as long as it is open,
// synced to disk on request and when closed, and the validator of the server's version it holds
// is recorded beside it ("FILE.resume.json"), so that a later process resumes against the same
// version.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// What names one version of a file on a server: its entity tag and its modification date, as
// the server sent them.
struct ResourceValidator {
    std::string etag;          // quotes included; a weak one starts with "W/"
    std::string lastModified;  // an HTTP date

    bool empty() const { return etag.empty() && lastModified.empty(); }
    // The If-Range value: a strong entity tag, else the date; empty when neither can serve
    // (a weak tag never matches in If-Range).
    std::string IfRangeValue() const;
    // True when both name a version and the versions differ.
    bool Contradicts(const ResourceValidator& other) const;
    bool operator==(const ResourceValidator&) const = default;
};

class PartialFile {
public:
    enum class OpenStatus { Opened, Busy, Failed };
    // Creates missing folders and the file and takes the lock. When the result is null,
    // `status` says whether another writer holds the file (Busy) or it cannot be opened
    // (Failed), and `error` says why.
    static std::unique_ptr<PartialFile> Open(const std::filesystem::path& path, OpenStatus& status, std::string& error);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }
    uint64_t length() const { return length_; }

    // Writes at the end. Throws std::runtime_error naming the file when the disk refuses;
    // whatever part was written stays and counts in length().
    void Append(const uint8_t* data, size_t size);
    // Back to zero bytes; the validator record goes too, since it named the old content.
    void Truncate();
    // Reads up to `size` bytes at `offset`; returns how many were read.
    size_t ReadAt(uint64_t offset, uint8_t* into, size_t size) const;
    // Flushes what was written to the disk. Throws std::runtime_error on failure.
    void Sync();
    // Syncs and closes, releasing the lock. An empty file that this object created goes away
    // again, so a download that fetched nothing leaves nothing. Throws when the sync fails
    // (the file is closed all the same). Harmless when closed already.
    void Close();
    // Deletes the file and its record, and closes (a download that failed its check).
    void Remove();

    // The recorded validator; nullopt when there is none or it cannot be read (logged).
    std::optional<ResourceValidator> ReadValidator() const;
    // Records the validator durably (written whole, then renamed in).
    void WriteValidator(const ResourceValidator& validator);
    void RemoveValidator();
    static std::filesystem::path RecordPath(const std::filesystem::path& file);

private:
    PartialFile(std::filesystem::path path, int fd, bool created, uint64_t length);
    std::filesystem::path path_;
    int fd_ = -1;
    bool created_ = false;
    uint64_t length_ = 0;
};

}  // namespace engine
