#include "util/FileStaticAPI.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/FileContents.h"
#include "engine/core/Log.h"

namespace Framework::Utilities {

namespace fs = std::filesystem;

namespace {

// Only logs; the caller still has to return its own failure result.
void Fail(const std::string& what, const std::string& path, const std::string& why) {
    engine::Log::Error("FileStaticAPI: cannot " + what + " \"" + path + "\": " + why);
}

// Everything before the last "/" of a path, or empty text when it has none.
std::string FolderPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Decides by the error code and not by the result of create_directories, which is also false when
// the folder already exists. Empty text counts as success because there is nothing to create.
bool MakeFolders(const std::string& absolute) {
    if (absolute.empty()) return true;
    std::error_code ec;
    fs::create_directories(absolute, ec);
    if (ec) {
        Fail("create the folder", absolute, ec.message());
        return false;
    }
    return true;
}

}  // namespace

std::string FileStaticAPI::DataFolder() { return engine::Application::streamingAssetsPath(); }

// Both "a/b.txt" and "/a/b.txt" resolve to the same file, since one leading slash is dropped
// before the join.
std::string FileStaticAPI::GetFullPath(const std::string& srcName) {
    if (srcName.empty()) return DataFolder();
    std::string name = srcName.front() == '/' ? srcName.substr(1) : srcName;
    return DataFolder() + "/" + name;
}

// True for regular files only: a folder with this name gives false, and so does a path that cannot
// be examined.
bool FileStaticAPI::IsFileExists(const std::string& fileName) {
    if (fileName.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(GetFullPath(fileName), ec);
}

bool FileStaticAPI::IsFolderExists(const std::string& folderPath) {
    if (folderPath.empty()) return false;
    std::error_code ec;
    return fs::is_directory(GetFullPath(folderPath), ec);
}

// Empty text fails the existence check but resolves to the data folder, which is then created if
// it is missing.
bool FileStaticAPI::CreateFolder(const std::string& folderPath) {
    if (IsFolderExists(folderPath)) return true;
    return MakeFolders(GetFullPath(folderPath));
}

bool FileStaticAPI::CreateFile(const std::string& fileName) {
    if (IsFileExists(fileName)) return true;
    std::string full = GetFullPath(fileName);
    if (!MakeFolders(FolderPart(full))) return false;
    // Append mode creates a missing file but leaves the content alone if one has appeared since
    // the check above.
    std::ofstream out(full, std::ios::binary | std::ios::app);
    if (!out) {
        Fail("create the file", full, "it cannot be opened for writing");
        return false;
    }
    return true;
}

bool FileStaticAPI::Write(const std::string& fileName, const std::string& contents) {
    std::string full = GetFullPath(fileName);
    if (!MakeFolders(FolderPart(full))) return false;
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << contents;
    // Flushing before the test brings out errors that would otherwise stay hidden in the buffer
    // until the stream closes.
    out.flush();
    if (!out) {
        Fail("write", full, "it cannot be written");
        return false;
    }
    return true;
}

std::string FileStaticAPI::Read(const std::string& fileName) {
    if (!IsFileExists(fileName)) return "";
    engine::FileContents file = engine::ReadFileContents(GetFullPath(fileName));
    return file.ok() ? std::move(file.bytes) : "";
}

bool FileStaticAPI::CopyFile(const std::string& srcFileName, const std::string& destFileName) {
    // The names are compared as written, before GetFullPath resolves them.
    if (!IsFileExists(srcFileName) || srcFileName == destFileName) return false;
    std::string destFolder = FolderPart(destFileName);
    if (!MakeFolders(destFolder.empty() ? DataFolder() : GetFullPath(destFolder))) return false;
    std::error_code ec;
    fs::copy_file(GetFullPath(srcFileName), GetFullPath(destFileName), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Fail("copy to", GetFullPath(destFileName), ec.message());
        return false;
    }
    return true;
}

// False for a missing file as well as for a failed removal, but only the failed removal is logged.
bool FileStaticAPI::DeleteFile(const std::string& fileName) {
    if (!IsFileExists(fileName)) return false;
    std::error_code ec;
    fs::remove(GetFullPath(fileName), ec);
    if (ec) {
        Fail("delete", GetFullPath(fileName), ec.message());
        return false;
    }
    return true;
}

// Works in two passes: it lists the source tree, then creates the folders and copies the files.
// The first failure ends the copy, and whatever was already copied stays in the destination.
bool FileStaticAPI::CopyFolder(const std::string& srcFolderPath, const std::string& destFolderPath) {
    if (!IsFolderExists(srcFolderPath)) return false;
    // Trailing slashes must go because target cuts src.size() characters off each path. With src
    // "/d/a" and dest "/d/b", "/d/a/x/y.txt" leaves "/x/y.txt" and becomes "/d/b/x/y.txt".
    std::string src = GetFullPath(srcFolderPath), dest = GetFullPath(destFolderPath);
    while (src.size() > 1 && src.back() == '/') src.pop_back();
    while (dest.size() > 1 && dest.back() == '/') dest.pop_back();
    if (!MakeFolders(dest)) return false;
    // Destination paths are source paths with the source folder's absolute path replaced by
    // the destination's.
    auto target = [&](const fs::path& p) { return dest + p.generic_string().substr(src.size()); };
    std::error_code ec;
    // Collected before anything is written, so the walk does not meet its own copies when the
    // destination lies inside the source.
    std::vector<fs::path> folders, files;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec)) folders.push_back(it->path());
        else if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) {
        Fail("read the folder", src, ec.message());
        return false;
    }
    // All folders come before the files, since copy_file does not create parents; this also
    // carries over empty folders.
    for (const auto& f : folders)
        if (!MakeFolders(target(f))) return false;
    for (const auto& f : files) {
        fs::copy_file(f, target(f), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            Fail("copy to", target(f), ec.message());
            return false;
        }
    }
    return true;
}

bool FileStaticAPI::DeleteFolder(const std::string& folderPath) {
    if (!IsFolderExists(folderPath)) return false;
    std::error_code ec;
    fs::remove_all(GetFullPath(folderPath), ec);
    if (ec) {
        Fail("delete the folder", GetFullPath(folderPath), ec.message());
        return false;
    }
    return true;
}

// The folder is used as given, without GetFullPath.
std::vector<std::string> FileStaticAPI::FindFilesAtPath(const std::string& searchstring, const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return found;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // The size test comes first because size() - 5 would wrap around for a shorter name.
        if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".meta") == 0) continue;
        if (MatchesPattern(name, searchstring)) found.push_back(it->path().generic_string());
    }
    // Directory iteration has no fixed order; sorting the full paths makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::string FileStaticAPI::GetFullAssetPath(const std::string& assetName) { return "Assets/" + assetName; }

bool FileStaticAPI::MatchesPattern(const std::string& name, const std::string& pattern) {
    // "*.*" means every file, with or without an extension, as directory searches read it.
    if (pattern == "*.*" || pattern == "*") return true;
    // starP is the last "*" seen and starN the place in the name where the text after it was last
    // tried. Going back to the latest star is enough, so no recursion is needed.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for an empty run.
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // On a mismatch the star takes one more character and the rest of the pattern is
            // retried. For "abcb" against "a*b", the first "b" leaves "cb" over, so the star grows
            // to "bc" and the last "b" matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so anything but stars left in the pattern is a mismatch: "a?" does
    // not match "a".
    return p == pattern.size();
}

}  // namespace Framework::Utilities
