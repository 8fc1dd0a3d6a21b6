#pragma once
// Plain file and folder operations with UTF-8 text, for the tools that edit the SDK's Android
// and iOS project files (gradle templates, manifests, google-services.json, strings.xml, the
// Podfile). Nothing throws: a failure is written to the engine log and reported by the result.
#include <optional>
#include <string>

namespace ZavSDK::Scripts::Utils {

class FileUtil {
public:
    static bool Exists(const std::string& path);     // a file (not a folder) is there
    static bool DirExits(const std::string& path);   // a folder is there

    // The whole file as UTF-8 text (a leading byte-order mark is dropped); absent when the
    // file does not exist or cannot be read.
    static std::optional<std::string> ReadFile(const std::string& path);
    // Creates the folder part of the path if needed, then replaces the file with the text.
    // False (and logged) when the file cannot be written.
    static bool WriteFile(const std::string& path, const std::string& fileContent);
    // Creates the folder part of the path (everything before the file name) when it is not
    // empty and does not exist yet.
    static bool CreateDir(const std::string& path);
    // Each only if present; false when something present could not be removed.
    static bool DeleteFile(const std::string& path);
    static bool DeleteDir(const std::string& path);  // with everything in it
    // Copies into the folder (made if needed) under `dstFileName`, or under the source's own
    // name when that is empty, replacing what is there.
    static bool CopyFile(const std::string& srcFilePath, const std::string& dstDirectory,
                         const std::string& dstFileName = "");
};

}  // namespace ZavSDK::Scripts::Utils
