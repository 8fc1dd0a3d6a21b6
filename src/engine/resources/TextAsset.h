#pragma once
// A text resource: the file's bytes, readable as text (Lua modules, JSON documents, tables).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

class TextAsset final : public Asset {
public:
    static constexpr const char* kTypeName = "TextAsset";
    TextAsset(std::string name, std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { set_name(std::move(name)); }
    explicit TextAsset(std::string text);  // a text asset made at run time, with an empty name

    const char* assetTypeName() const override { return kTypeName; }
    // The whole content as text (UTF-8; a leading byte-order mark is dropped).
    std::string text() const;
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
