#include "engine/io/Zip.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace engine {
namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

ArchivePtr OpenFromMemory(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!src) {
        std::string msg = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipError("zip: " + msg);
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        std::string msg = zip_error_strerror(&error);
        zip_source_free(src);
        zip_error_fini(&error);
        throw ZipError("zip: not a readable archive: " + msg);
    }
    zip_error_fini(&error);
    return ArchivePtr(z);
}

// One extracted file. Entry data arrives in pieces of the caller's block size (1024 bytes for
// the hot update); handing each piece to the kernel would cost a system call per kilobyte (the
// standard file stream passes pieces of that size straight through), so they gather in a
// buffer that the whole extraction shares.
class ExtractedFile {
public:
    ExtractedFile(const fs::path& path, std::vector<char>& buffer) : path_(path), buffer_(buffer) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) throw ZipError("zip: cannot write " + path.string() + ": " + std::strerror(errno));
    }
    ~ExtractedFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ExtractedFile(const ExtractedFile&) = delete;
    ExtractedFile& operator=(const ExtractedFile&) = delete;

    void Write(const char* data, size_t n) {
        if (used_ + n > buffer_.size()) Flush();
        if (n >= buffer_.size()) {
            WriteAll(data, n);
            return;
        }
        std::memcpy(buffer_.data() + used_, data, n);
        used_ += n;
    }
    // Writes what is buffered and closes the file; a failure here fails the extraction too.
    void Close() {
        Flush();
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail();
    }

private:
    void Flush() {
        WriteAll(buffer_.data(), used_);
        used_ = 0;
    }
    void WriteAll(const char* data, size_t n) {
        while (n > 0) {
            ssize_t w = ::write(fd_, data, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                Fail();
            }
            data += w;
            n -= static_cast<size_t>(w);
        }
    }
    [[noreturn]] void Fail() const {
        throw ZipError("zip: cannot write " + path_.string() + " (disk full?): " + std::strerror(errno));
    }

    fs::path path_;
    std::vector<char>& buffer_;
    int fd_ = -1;
    size_t used_ = 0;
};

zip_stat_t Stat(zip_t* z, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0) throw ZipError(std::string("zip: ") + zip_strerror(z));
    return st;
}

ZipEntryInfo Describe(zip_t* z, zip_uint64_t index) {
    zip_stat_t st = Stat(z, index);
    ZipEntryInfo info;
    info.name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
    info.isDirectory = !info.name.empty() && info.name.back() == '/';
    info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    return info;
}

// An entry whose directory names a compression or encryption method the library cannot read
// (any number a damaged archive holds) is refused before anything is written: left to the
// library, it fails only when the entry is opened, and the library leaks part of the entry's
// reader on that path.
void RefuseUnreadableMethods(zip_t* z, zip_uint64_t index, const std::string& name) {
    zip_stat_t st = Stat(z, index);
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
        throw ZipError("zip: entry " + name + " is compressed with method " + std::to_string(st.comp_method) +
                       ", which this reader cannot read");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(st.encryption_method, 0))
        throw ZipError("zip: entry " + name + " is encrypted with method " + std::to_string(st.encryption_method) +
                       ", which this reader cannot read");
}

}  // namespace

fs::path SafeEntryTarget(const fs::path& folder, std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return {};
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return {};
    if (name.size() >= 2 && name[1] == ':') return {};  // a drive letter
    fs::path rel(std::string(name), fs::path::generic_format);
    for (const auto& part : rel)
        if (part == "..") return {};
    return folder / rel.relative_path();
}

namespace {

ArchivePtr OpenWithPassword(std::string_view bytes, const std::string& password) {
    ArchivePtr z = OpenFromMemory(bytes);
    if (!password.empty() && zip_set_default_password(z.get(), password.c_str()) != 0)
        throw ZipError(std::string("zip: ") + zip_strerror(z.get()));
    return z;
}

// A file entry to extract and where it goes (its folder already exists).
struct PlannedFile {
    zip_uint64_t index;
    ZipEntryInfo info;
    fs::path target;
};

// Copies one entry's data into its target in pieces of `block`'s size.
void ExtractFile(zip_t* z, const PlannedFile& file, std::vector<char>& block, std::vector<char>& writeBuffer) {
    EntryPtr entry(zip_fopen_index(z, file.index, 0));
    if (!entry) throw ZipError("zip: cannot open entry " + file.info.name + ": " + zip_strerror(z));
    ExtractedFile out(file.target, writeBuffer);
    uint64_t total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(entry.get(), block.data(), block.size());
        if (n < 0) throw ZipError("zip: cannot read entry " + file.info.name + ": " + zip_file_strerror(entry.get()));
        if (n == 0) break;
        out.Write(block.data(), static_cast<size_t>(n));
        total += static_cast<uint64_t>(n);
    }
    out.Close();
    if (total != file.info.size) throw ZipError("zip: entry " + file.info.name + " is truncated");
}

// Below this many files per extra thread, threads cost more than they save.
constexpr size_t kFilesPerWorker = 4;
constexpr size_t kMaxWorkers = 8;

// Extracts the files on several threads, each with its own reader of the same bytes: entries
// are independent, and an encrypted one spends most of its time deriving its key. The first
// failure stops the others and is rethrown here once every thread has finished.
void ExtractInParallel(std::string_view bytes, const std::string& password, ArchivePtr first,
                       const std::vector<PlannedFile>& files, size_t workers, size_t blockSize) {
    std::vector<ArchivePtr> readers;
    readers.push_back(std::move(first));
    for (size_t w = 1; w < workers; ++w) readers.push_back(OpenWithPassword(bytes, password));

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    auto work = [&](zip_t* reader) {
        try {
            std::vector<char> block(blockSize);
            std::vector<char> writeBuffer(64 * 1024);
            for (size_t i; !failed && (i = next++) < files.size();) ExtractFile(reader, files[i], block, writeBuffer);
        } catch (...) {
            std::lock_guard lock(errorMutex);
            if (!error) error = std::current_exception();
            failed = true;
        }
    };
    {
        // Joined when the block ends, also when starting a thread fails part-way.
        std::vector<std::jthread> threads;
        for (size_t w = 1; w < workers; ++w) threads.emplace_back(work, readers[w].get());
        work(readers[0].get());
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace

ZipExtractStats ExtractZipFromMemory(std::string_view bytes, const fs::path& folder, const std::string& password,
                                     const ZipExtractHooks& hooks, size_t blockSize) {
    if (blockSize == 0) blockSize = 1024;
    ArchivePtr z = OpenWithPassword(bytes, password);
    ZipExtractStats stats;
    // Names, folders and the caller's choice first, in archive order, on the caller's thread.
    std::vector<PlannedFile> files;
    // An archive may name one file twice; the later entry must win, as it does in order.
    // Two spellings of one path ("a/b", "a//b", "a/./b") are one file: compared as normalised.
    std::unordered_set<std::string> targets;
    bool repeatsATarget = false;
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipEntryInfo info = Describe(z.get(), static_cast<zip_uint64_t>(i));
        fs::path target = SafeEntryTarget(folder, info.name);
        if (target.empty() && !info.name.empty()) {
            Log::Warning("zip: entry \"" + info.name + "\" of " +
                         (hooks.archiveName.empty() ? "the archive for " + folder.string() : hooks.archiveName) +
                         " would land outside its folder; skipped");
            ++stats.outside;
        }
        if (target.empty() || (hooks.onPre && !hooks.onPre(info))) {
            ++stats.skipped;
            continue;
        }
        fs::path dir = info.isDirectory ? target : target.parent_path();
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) throw ZipError("zip: cannot create folder " + dir.string() + ": " + ec.message());
        if (info.isDirectory) {
            ++stats.directoriesMade;
        } else {
            RefuseUnreadableMethods(z.get(), static_cast<zip_uint64_t>(i), info.name);
            repeatsATarget |= !targets.insert(target.lexically_normal().string()).second;
            files.push_back({static_cast<zip_uint64_t>(i), std::move(info), std::move(target)});
        }
    }

    // A caller that hears about every file hears in archive order, from its own thread.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    size_t workers = std::min({static_cast<size_t>(cores), kMaxWorkers, files.size() / kFilesPerWorker});
    if (hooks.onPost || repeatsATarget || workers <= 1) {
        std::vector<char> block(blockSize);
        std::vector<char> writeBuffer(64 * 1024);
        for (const PlannedFile& file : files) {
            ExtractFile(z.get(), file, block, writeBuffer);
            ++stats.filesWritten;
            if (hooks.onPost) hooks.onPost(file.info);
        }
    } else {
        ExtractInParallel(bytes, password, std::move(z), files, workers, blockSize);
        stats.filesWritten = static_cast<int>(files.size());
    }
    return stats;
}

std::vector<ZipEntryInfo> ListZipEntries(std::string_view bytes) {
    ArchivePtr z = OpenFromMemory(bytes);
    std::vector<ZipEntryInfo> out;
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) out.push_back(Describe(z.get(), static_cast<zip_uint64_t>(i)));
    return out;
}

void WriteZipFile(const fs::path& archive, const std::vector<std::pair<std::string, fs::path>>& files,
                  const std::string& password, ZipEncryption encryption) {
    if (encryption != ZipEncryption::None && password.empty())
        throw ZipError("zip: an encrypted archive needs a password");
    int err = 0;
    zip_t* raw = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!raw) {
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        std::string msg = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipError("zip: cannot create " + archive.string() + ": " + msg);
    }
    ArchivePtr z(raw);
    for (const auto& [name, source] : files) {
        if (SafeEntryTarget("x", name).empty()) throw ZipError("zip: unsafe entry name " + name);
        zip_source_t* src = zip_source_file(z.get(), source.c_str(), 0, -1);
        if (!src) throw ZipError("zip: cannot read " + source.string() + ": " + zip_strerror(z.get()));
        zip_int64_t index = zip_file_add(z.get(), name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            throw ZipError("zip: cannot add " + name + ": " + zip_strerror(z.get()));
        }
        if (encryption == ZipEncryption::Aes256 &&
            zip_file_set_encryption(z.get(), static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str()) != 0)
            throw ZipError("zip: cannot encrypt " + name + ": " + zip_strerror(z.get()));
    }
    if (zip_close(z.get()) != 0) throw ZipError("zip: cannot write " + archive.string() + ": " + zip_strerror(z.get()));
    (void)z.release();  // zip_close freed it
}

}  // namespace engine
