#include "sdk/Utils/FileCopyUtil.h"

#include <regex.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "sdk/Utils/ZavLogger.h"

namespace ZavSDK::Scripts::Utils {

namespace fs = std::filesystem;

const std::vector<std::string> FileCopyUtil::exclude = {"^.*.meta$", "^.*.mdown$", "^.*.pdf$", "^.*.DS_Store$"};

const std::string FileCopyUtil::regexExclude = [] {
    std::string joined;
    for (const auto& pattern : exclude) {
        if (!joined.empty()) joined += "|";
        joined += pattern;
    }
    return joined;
}();

namespace {

// The C library's extended regular expressions: the patterns are plain ERE, and this matcher
// keeps the heavy std::regex templates (and their compiler noise) out of the build.
class ExcludePattern {
public:
    ExcludePattern() { ok_ = ::regcomp(&re_, FileCopyUtil::regexExclude.c_str(), REG_EXTENDED | REG_NOSUB) == 0; }
    ~ExcludePattern() {
        if (ok_) ::regfree(&re_);
    }
    ExcludePattern(const ExcludePattern&) = delete;
    ExcludePattern& operator=(const ExcludePattern&) = delete;
    bool Matches(const std::string& name) const {
        // A name with a NUL byte cannot be a file name; nothing of it is matched past the NUL.
        return ok_ && ::regexec(&re_, name.c_str(), 0, nullptr, 0) == 0;
    }

private:
    regex_t re_{};
    bool ok_ = false;
};

}  // namespace

bool FileCopyUtil::IsExcluded(const std::string& fileName) {
    static const ExcludePattern pattern;
    return pattern.Matches(fileName);
}

bool FileCopyUtil::Copy() const {
    try {
        if (srcFilePath.empty()) throw std::runtime_error("no source file given");
        if (dstDirectory.empty()) throw std::runtime_error("no destination folder given");
        fs::create_directories(dstDirectory);
        fs::path name = dstFileName.empty() ? fs::path(srcFilePath).filename() : fs::path(dstFileName);
        if (!fs::is_regular_file(srcFilePath)) throw std::runtime_error("no such file: " + srcFilePath);
        fs::copy_file(srcFilePath, fs::path(dstDirectory) / name, fs::copy_options::overwrite_existing);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("FileCopyUtil Copy failed: ") + e.what());
        return false;
    }
}

bool FileCopyUtil::CopyDir() const {
    try {
        CopyDirectory(srcDirectory, dstDirectory, true);
        return true;
    } catch (const std::exception& e) {
        ZavLogger::LogError(e.what());
        return false;
    }
}

namespace {

bool SamePlace(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

// `skip` is the top destination folder: when it lies inside the source tree it is not copied
// into itself again, which would otherwise recurse until the paths grow too long.
void CopyTree(const fs::path& source, const fs::path& dest, bool copySubDirs, const fs::path& skip) {
    if (!fs::is_directory(source))
        throw std::runtime_error("Source directory does not exist or could not be found: " + source.string());
    // Read the source before anything is written, so a destination inside it is not listed.
    std::vector<fs::path> files, dirs;
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.is_directory()) dirs.push_back(entry.path());
        else if (entry.is_regular_file()) files.push_back(entry.path());
    }
    fs::create_directories(dest);
    for (const auto& file : files) {
        if (FileCopyUtil::IsExcluded(file.filename().string())) continue;
        fs::copy_file(file, dest / file.filename(), fs::copy_options::overwrite_existing);
    }
    if (!copySubDirs) return;
    for (const auto& dir : dirs) {
        if (SamePlace(dir, skip)) continue;
        CopyTree(dir, dest / dir.filename(), true, skip);
    }
}

}  // namespace

void FileCopyUtil::CopyDirectory(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs) {
    if (sourceDirName.empty() || !fs::is_directory(sourceDirName))
        throw std::runtime_error("Source directory does not exist or could not be found: " + sourceDirName);
    if (destDirName.empty()) throw std::runtime_error("Destination directory is not given for: " + sourceDirName);
    fs::create_directories(destDirName);
    CopyTree(sourceDirName, destDirName, copySubDirs, destDirName);
}

}  // namespace ZavSDK::Scripts::Utils
