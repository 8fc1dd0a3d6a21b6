/*
 * Wraps the standard filesystem and stream calls so that failures come back as false or an absent
 * value. The error_code overloads are used to keep ordinary filesystem errors from throwing, and
 * the failing operations report through LogFailure. Exists and DirExits guard the reads, deletions
 * and copies, and WriteFile relies on CreateDir to prepare the folder first.
 */
#include "sdk/Utils/FileUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/FileContents.h"
#include "engine/core/Log.h"

namespace ZavSDK::Scripts::Utils {

namespace fs = std::filesystem;

namespace {

void LogFailure(const std::string& what, const std::string& path, const std::string& why) {
    engine::Log::Error("FileUtil " + what + " \"" + path + "\" failed: " + why);
}

}  // namespace

bool FileUtil::Exists(const std::string& path) {
    std::error_code ec;
    // An error while querying the path, such as a denied folder, gives false just like a missing
    // file, and nothing is logged.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileUtil::DirExits(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::optional<std::string> FileUtil::ReadFile(const std::string& path) {
    // A missing file is an expected answer and stays out of the log; the failures below concern a
    // file that was there a moment ago.
    if (!Exists(path)) return std::nullopt;
    engine::FileContents file = engine::ReadFileContents(path);
    if (file.status == engine::FileReadStatus::CannotRead) {
        LogFailure("ReadFile", path, "read error");
        return std::nullopt;
    }
    if (!file.ok()) {
        LogFailure("ReadFile", path, "cannot open the file");
        return std::nullopt;
    }
    std::string text = std::move(file.bytes);
    // Editors on some platforms save these files with a UTF-8 byte-order mark; it is not text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

bool FileUtil::CreateDir(const std::string& path) {
    // For "a/b/c.txt" this is "a/b". A bare "c.txt" has no folder part, so there is nothing to
    // create and the call succeeds.
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    if (ec) {
        LogFailure("CreateDir", path, ec.message());
        return false;
    }
    return true;
}

bool FileUtil::WriteFile(const std::string& path, const std::string& fileContent) {
    if (path.empty()) {
        LogFailure("WriteFile", path, "no file name");
        return false;
    }
    if (!CreateDir(path)) return false;
    // Binary mode keeps line endings exactly as given on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        LogFailure("WriteFile", path, "cannot open the file for writing");
        return false;
    }
    out.write(fileContent.data(), static_cast<std::streamsize>(fileContent.size()));
    // Closing flushes the buffered bytes, so an error such as a full disk may appear only now; the
    // stream is therefore tested after the close.
    out.close();
    if (!out) {
        LogFailure("WriteFile", path, "write error");
        return false;
    }
    return true;
}

bool FileUtil::DeleteFile(const std::string& path) {
    // Only a regular file counts as present: a folder at this path is left alone and the result is
    // still true.
    if (!Exists(path)) return true;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        LogFailure("DeleteFile", path, ec.message());
        return false;
    }
    return true;
}

bool FileUtil::DeleteDir(const std::string& path) {
    if (!DirExits(path)) return true;
    std::error_code ec;
    // Removal goes entry by entry, so a failure can leave the folder partly emptied.
    fs::remove_all(path, ec);
    if (ec) {
        LogFailure("DeleteDir", path, ec.message());
        return false;
    }
    return true;
}

bool FileUtil::CopyFile(const std::string& srcFilePath, const std::string& dstDirectory,
                        const std::string& dstFileName) {
    if (!Exists(srcFilePath)) {
        LogFailure("CopyFile", srcFilePath, "no such file");
        return false;
    }
    std::error_code ec;
    fs::create_directories(dstDirectory, ec);
    if (ec) {
        LogFailure("CopyFile", srcFilePath, "cannot create \"" + dstDirectory + "\": " + ec.message());
        return false;
    }
    // Copying "a/b.txt" to "out" with no new name gives "out/b.txt"; with the name "c.txt" it
    // gives "out/c.txt".
    fs::path name = dstFileName.empty() ? fs::path(srcFilePath).filename() : fs::path(dstFileName);
    fs::copy_file(srcFilePath, fs::path(dstDirectory) / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        LogFailure("CopyFile", srcFilePath, ec.message());
        return false;
    }
    return true;
}

}  // namespace ZavSDK::Scripts::Utils
