#pragma once
// A scratch content folder for tests of the asset systems: made on first use, removed with the
// fixture; files are written into it or copied from the packaged content.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/Addressables.h"
#include "support/EngineFixture.h"

namespace vtest {

class ScratchContent {
public:
    ~ScratchContent() {
        std::error_code ec;
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
    }
    const std::filesystem::path& Scratch() {
        if (scratch_.empty()) scratch_ = MakeTempDir("vantage-content");
        return scratch_;
    }
    void Write(const std::string& rel, const std::string& content) {
        auto file = Scratch() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    // Copies a file of the packaged content into the scratch folder.
    void Copy(const std::string& fromContent, const std::string& rel) {
        auto file = Scratch() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(std::filesystem::path(VANTAGE_CONTENT_DIR) / fromContent, file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Points the asset systems at the scratch folder.
    void UseScratch() { engine::Addressables::Initialize(Scratch()); }

private:
    std::filesystem::path scratch_;
};

}  // namespace vtest
