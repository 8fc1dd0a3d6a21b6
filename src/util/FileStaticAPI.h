#pragma once
// Files and folders relative to the application's data folder (the content folder here, as the
// project's asset folder is on a development machine). Names use "/" as the separator; a name
// becomes absolute through GetFullPath. Nothing here throws: a failing file operation is
// logged as an error and reported by its result.
#include <string>
#include <vector>

namespace Framework::Utilities {

class FileStaticAPI {
public:
    // The data folder (Application::streamingAssetsPath()).
    static std::string DataFolder();

    // Empty text: the data folder itself; otherwise the data folder, "/", and the name with one
    // leading "/" removed.
    static std::string GetFullPath(const std::string& srcName);

    static bool IsFileExists(const std::string& fileName);
    static bool IsFolderExists(const std::string& folderPath);
    // Creates the folder and any missing parents, unless it exists.
    static bool CreateFolder(const std::string& folderPath);
    // Unless the file exists: creates its folder part and an empty file.
    static bool CreateFile(const std::string& fileName);
    // Creates the folder part, then writes the text, replacing any earlier content.
    static bool Write(const std::string& fileName, const std::string& contents);
    // The whole text, or empty text when the file does not exist.
    static std::string Read(const std::string& fileName);
    // Only when the source exists and the names differ: creates the destination's folder, then
    // copies, overwriting.
    static bool CopyFile(const std::string& srcFileName, const std::string& destFileName);
    static bool DeleteFile(const std::string& fileName);
    // Only when the source exists: recreates its folder tree below the destination and copies
    // every file, overwriting.
    static bool CopyFolder(const std::string& srcFolderPath, const std::string& destFolderPath);
    static bool DeleteFolder(const std::string& folderPath);
    // Every file in `folder` (an absolute path) and its subfolders whose name matches the
    // pattern ("*" any run of characters, "?" one character), as absolute paths in name order.
    // Engine ".meta" side files are left out. Empty when the folder does not exist.
    static std::vector<std::string> FindFilesAtPath(const std::string& searchstring, const std::string& folder);

    // "Assets/" + assetName.
    static std::string GetFullAssetPath(const std::string& assetName);
    // Asset-database operations of the editor; the game build has none.
    static void CreateAssetFolder(const std::string&) {}
    static void CopyAsset(const std::string&, const std::string&) {}
    static void DeleteAsset(const std::string&) {}

    // Whether a file name matches a search pattern of "*" and "?" (case-sensitive).
    static bool MatchesPattern(const std::string& name, const std::string& pattern);
};

}  // namespace Framework::Utilities
