#pragma once
// Whole-file writes that a crash cannot tear: the bytes go to a temporary file in the same
// folder, are flushed to disk, and only then replace the target by a rename. Readers see the
// previous file or the new one, never a part.
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class SaveDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `bytes` to `path`, creating missing folders. `beforeRename` (tests) runs when the
// temporary file is complete and the target still untouched; if it throws, the temporary file is
// removed and the target keeps its previous content. Throws SaveDataError on failure.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     const std::function<void(const std::filesystem::path& temp)>& beforeRename = {});

// The whole file, or empty when there is no such file. Throws SaveDataError when it exists but
// cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace engine
