#pragma once
// Whole files as text for tests: written (folders made as needed) and read back.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vtest {

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace vtest
