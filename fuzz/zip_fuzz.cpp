// Archives as the hot update unpacks them: extracted from memory into an empty folder, once on
// one thread (every entry reported to a hook, in order) and once the threaded way. Oracle: both
// end alike (both fail, or both write the same tree), nothing lands outside the folder.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/io/Zip.h"

namespace fs = std::filesystem;

namespace {

// Relative path -> "d" for a folder, "f:" + bytes for a file.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.is_directory()) {
            out[rel] = "d";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            out[rel] = "f:" + ss.str();
        }
    }
    return out;
}

// Archives that would unpack to a great deal (the fuzzer's time goes into writing, not
// parsing) are left out.
bool Small(std::string_view bytes, bool& encrypted) {
    try {
        uint64_t total = 0;
        for (auto& e : engine::ListZipEntries(bytes)) {
            total += e.size;
            encrypted |= e.encrypted;
        }
        return total <= (8u << 20);
    } catch (const engine::ZipError&) {
        return true;
    }
}

struct Outcome {
    bool ok = false;
    std::map<std::string, std::string> tree;
};

Outcome Extract(std::string_view bytes, const std::string& password, bool serial, const char* name) {
    fs::path outer = fuzz::FreshDir(name);
    fs::path folder = outer / "unpacked";
    fs::create_directories(folder);
    engine::ZipExtractHooks hooks;
    if (serial) hooks.onPost = [](const engine::ZipEntryInfo&) {};
    Outcome o;
    try {
        engine::ExtractZipFromMemory(bytes, folder, password, hooks, 1024);
        o.ok = true;
    } catch (const engine::ZipError&) {
    }
    o.tree = Tree(outer);
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string_view bytes = fuzz::Text(data, size);
    bool encrypted = false;
    if (!Small(bytes, encrypted)) return 0;
    // The seeds' encrypted entries use the default archive password; without any, one run will do.
    for (const std::string& password : {std::string("kor_570293"), std::string()}) {
        if (!encrypted && !password.empty()) continue;
        Outcome serial = Extract(bytes, password, true, "serial");
        Outcome threaded = Extract(bytes, password, false, "threaded");
        FUZZ_CHECK(serial.ok == threaded.ok, "serial and threaded extraction disagree on failure");
        if (serial.ok) FUZZ_CHECK(serial.tree == threaded.tree, "serial and threaded extraction wrote different files");
        for (auto& [rel, what] : serial.tree)
            FUZZ_CHECK(rel == "unpacked" || rel.starts_with("unpacked/"), "an entry landed outside the folder: " + rel);
    }
    return 0;
}
