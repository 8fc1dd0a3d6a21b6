#pragma once
// One copy job of the SDK's build integration files: a single file into a folder, or a whole
// folder tree, leaving out editor and document files (.meta, .mdown, .pdf, .DS_Store).
#include <string>
#include <vector>

namespace ZavSDK::Scripts::Utils {

class FileCopyUtil {
public:
    std::string srcFilePath;
    std::string srcDirectory;
    std::string dstDirectory;
    std::string dstFileName;  // empty: keep the source's own name

    // File name patterns that are never copied. They are regular expressions as written, so
    // their "." matches any character: "xmeta" is left out as well as "a.meta".
    static const std::vector<std::string> exclude;
    // The same patterns joined with "|".
    static const std::string regexExclude;

    FileCopyUtil() = default;
    FileCopyUtil(std::string srcFilePath_, std::string srcDirectory_, std::string dstDirectory_,
                 std::string dstFileName_ = "")
        : srcFilePath(std::move(srcFilePath_)),
          srcDirectory(std::move(srcDirectory_)),
          dstDirectory(std::move(dstDirectory_)),
          dstFileName(std::move(dstFileName_)) {}

    // Copies srcFilePath into dstDirectory (made if needed), replacing what is there. A failure
    // is written to the engine log and gives false.
    bool Copy() const;
    // CopyDirectory(srcDirectory, dstDirectory, true); a failure is logged at error level
    // through the SDK log with its full text and gives false.
    bool CopyDir() const;

    // Copies every file whose name does not match regexExclude, replacing what is there, and
    // with `copySubDirs` every subfolder the same way. Throws std::runtime_error when the source
    // folder does not exist ("Source directory does not exist or could not be found: " + name)
    // and std::filesystem::filesystem_error when a copy fails.
    static void CopyDirectory(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs);

    // Whether a file of this name is left out.
    static bool IsExcluded(const std::string& fileName);
};

}  // namespace ZavSDK::Scripts::Utils
