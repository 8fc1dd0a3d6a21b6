#pragma once
// Zip archives over libzip: extracting an in-memory archive into a folder (with a password for
// encrypted entries) and writing an archive, used by the hot update and its packing tool.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A damaged or truncated archive, a wrong password, or a file that could not be written.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipEntryInfo {
    std::string name;  // as stored, "/"-separated
    bool isDirectory = false;
    uint64_t size = 0;
    bool encrypted = false;
};

struct ZipExtractHooks {
    // Returns false to leave an entry out; absent = take every entry.
    std::function<bool(const ZipEntryInfo&)> onPre;
    // Called after a file entry has been written.
    std::function<void(const ZipEntryInfo&)> onPost;
    // How log lines name the archive (its asset path, "assets/Lua.zip"); empty: by its folder.
    std::string archiveName;
};

struct ZipExtractStats {
    int filesWritten = 0;
    int directoriesMade = 0;
    int skipped = 0;  // empty names, names leading outside the folder, entries refused by onPre
    int outside = 0;  // of those, names leading outside the folder (each logged as a warning)
};

// The path `name` would take below `folder`, or empty when the name is empty, absolute, or
// has a ".." segment (an entry like that could overwrite files elsewhere).
std::filesystem::path SafeEntryTarget(const std::filesystem::path& folder, std::string_view name);

// Extracts every entry of an archive held in memory below `folder` (which must exist),
// copying data in blocks of `blockSize` bytes. A non-empty password opens encrypted entries.
// Without an onPost hook, archives of many files are extracted on several threads (the call
// still returns only when all is written); hooks are always called on the caller's thread, in
// archive order. Either way the result is the same: when two entries name one file (also in
// two spellings, "a/b" and "a//b"), the later one wins. An entry whose name leads outside the
// folder is skipped with a warning that names the entry and the archive. Throws ZipError on a damaged archive, a wrong password or a write failure;
// files already written by then stay, so callers that need all-or-nothing extract into a
// staging folder.
ZipExtractStats ExtractZipFromMemory(std::string_view bytes, const std::filesystem::path& folder,
                                     const std::string& password, const ZipExtractHooks& hooks = {},
                                     size_t blockSize = 64 * 1024);

// Lists the entries of an in-memory archive (names only need the central directory).
std::vector<ZipEntryInfo> ListZipEntries(std::string_view bytes);

enum class ZipEncryption { None, Aes256 };

// Writes an archive of `files` (archive name -> source file), entries in the given order,
// deflated, each encrypted with `password` unless `encryption` is None.
void WriteZipFile(const std::filesystem::path& archive,
                  const std::vector<std::pair<std::string, std::filesystem::path>>& files,
                  const std::string& password, ZipEncryption encryption = ZipEncryption::Aes256);

}  // namespace engine
