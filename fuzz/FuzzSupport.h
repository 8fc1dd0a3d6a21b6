#pragma once
// What the fuzz targets share: a scratch folder per process, a quiet log, and one engine whose
// data folder is that scratch folder. Nothing here is part of the player.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace fuzz {

// The input as text (bytes as they are, not necessarily UTF-8).
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process below the system's temporary folder, removed when the process
// exits. Fuzzing runs millions of inputs: a target empties what it uses on every input.
const std::filesystem::path& ScratchDir();
// `ScratchDir() / name`, emptied (made anew).
std::filesystem::path FreshDir(const std::string& name);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// Turns the console log off (a finding's report is what a fuzzing run should print).
void QuietLog();

// The engine of this process, made on first use with the packaged content and the scratch
// folder's "data" as its persistent data folder. It lives until the process ends.
engine::Engine& SharedEngine();

// Stops the process with a report when an oracle does not hold: libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);
#define FUZZ_CHECK(cond, what) \
    do {                       \
        if (!(cond)) ::fuzz::Fail(what); \
    } while (0)

}  // namespace fuzz
