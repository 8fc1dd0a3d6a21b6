#pragma once
// Reading a whole file: the one implementation behind every whole-file read of the engine and the
// game (content, settings, saved data, scripts, downloads read back). It says what happened and
// leaves the wording of failures to the caller, since each has its own messages and rules (a
// missing file is nothing for one, an error for another).
#include <filesystem>
#include <string>

namespace engine {

enum class FileReadStatus {
    Read,        // `bytes` holds the whole file
    Missing,     // no such file
    NotAFile,    // something else is there (a folder)
    CannotOpen,  // it exists but cannot be opened (`reason` says why)
    CannotRead,  // reading it failed part way (`reason` says why)
};

struct FileContents {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    // The system's words for a failed open or read ("Permission denied").
    std::string reason;
    bool ok() const { return status == FileReadStatus::Read; }
};

FileContents ReadFileContents(const std::filesystem::path& path);

}  // namespace engine
