#pragma once
// Reading content files: raw bytes, and JSON whose parse errors name the file, line and column.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

// The whole file; throws ContentError(display, ...) when it is missing or unreadable.
std::vector<uint8_t> ReadContentBytes(const std::filesystem::path& file, const std::string& display);
// Parses JSON text (engine/core/JsonText.h: syntax, numbers beyond a double, nesting too deep); a
// text that is not accepted throws ContentError(display, "not valid JSON at line L, column C: ...").
Json ParseContentJson(const std::string& text, const std::string& display);
Json ReadContentJson(const std::filesystem::path& file, const std::string& display);

// True for a relative path that stays inside its folder: no root, no "..", no empty name.
bool IsInsidePath(std::string_view relative);

}  // namespace engine
