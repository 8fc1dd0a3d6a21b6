/*
 * Loads a whole regular file into memory and reports the outcome as a status, with the system's
 * reason when an open or read fails. The path is checked before it is opened, and the reported
 * size only sets the first buffer. The read loop alone decides where the file ends.
 */
#include "engine/core/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
// Closes the descriptor on whichever return path is taken. It can't be copied, since two owners
// would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};
}  // namespace

FileContents ReadFileContents(const std::filesystem::path& path) {
    FileContents out;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return out;  // Missing
    if (!std::filesystem::is_regular_file(status)) {
        out.status = FileReadStatus::NotAFile;
        return out;
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        out.status = FileReadStatus::CannotOpen;
        out.reason = std::strerror(errno);
        return out;
    }
    // The size is a hint: the file may change while it is read, so reading goes on to its end.
    struct stat info {};
    size_t expected = ::fstat(fd.get(), &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    std::string& bytes = out.bytes;
    bytes.resize(expected);
    size_t got = 0;
    char probe[4096];
    for (;;) {
        // With 10 bytes expected and 15 present, the first 10 go straight into bytes and the other
        // 5 arrive through probe and are appended. A full buffer still needs a further read to see
        // the end.
        bool intoBytes = got < bytes.size();
        char* to = intoBytes ? bytes.data() + got : probe;
        size_t room = intoBytes ? bytes.size() - got : sizeof probe;
        ssize_t n = ::read(fd.get(), to, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.status = FileReadStatus::CannotRead;
            out.reason = std::strerror(errno);
            bytes.clear();
            return out;
        }
        if (n == 0) break;
        if (intoBytes) {
            got += static_cast<size_t>(n);
        } else {
            bytes.resize(got);
            bytes.append(probe, static_cast<size_t>(n));
            got = bytes.size();
        }
    }
    // Drops the unfilled tail when the file proved shorter than its reported size.
    bytes.resize(got);
    out.status = FileReadStatus::Read;
    return out;
}

}  // namespace engine
