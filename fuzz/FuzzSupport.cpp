/*
 * Sets up what the targets share on first use and keeps it for the whole process. ScratchDir makes
 * the folder, FreshDir and SharedEngine build below it, and SharedEngine silences the log before
 * the engine is made. A failed oracle or scratch write ends in Fail, which aborts.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#ifndef VANTAGE_CONTENT_DIR
#define VANTAGE_CONTENT_DIR "content"
#endif

namespace fuzz {
namespace fs = std::filesystem;

namespace {
struct Scratch {
    fs::path dir;
    // The process id keeps parallel fuzzing processes apart, and the first remove_all clears what
    // an earlier process with the same id left behind, as one that aborts never runs the
    // destructor.
    Scratch() {
        dir = fs::temp_directory_path() / ("vantage-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() {
        // The error_code overload is used because an exception leaving a destructor would end the
        // process.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
}  // namespace

const fs::path& ScratchDir() {
    static Scratch scratch;
    return scratch.dir;
}

fs::path FreshDir(const std::string& name) {
    fs::path dir = ScratchDir() / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write the scratch file " + file.string());
}

void QuietLog() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetMainThread();
    engine::Log::SetConsole(false);
}

engine::Engine& SharedEngine() {
    QuietLog();
    // Never destroyed: libFuzzer ends the process from inside its loop, and an engine torn
    // down after the statics it uses would only add noise to a report.
    static engine::Engine* shared = [] {
        engine::EngineSettings settings;
        settings.contentRoot = VANTAGE_CONTENT_DIR;
        settings.persistentDataPath = ScratchDir() / "data";
        fs::create_directories(settings.persistentDataPath);
        return new engine::Engine(settings);
    }();
    return *shared;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz oracle failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
