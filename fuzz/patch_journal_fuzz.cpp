// The patch folder's journal as a later launch finds it: recovery renames what the journal
// names. Oracle: nothing outside the patch folder is touched, whatever the journal says.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "assets/PatchStore.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Tree(const fs::path& root, const fs::path& skip) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        std::string rel = fs::relative(it->path(), root).generic_string();
        std::stringstream ss;
        if (it->is_regular_file()) ss << std::ifstream(it->path(), std::ios::binary).rdbuf();
        out[rel] = it->is_directory() ? "d" : "f:" + ss.str();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    // root/outside.txt, root/other/keep.txt and root/patch/ with an old set and a staged one.
    fs::path root = fuzz::FreshDir("journal");
    fs::path patch = root / "patch";
    fuzz::WriteFile(root / "outside.txt", "outside");
    fuzz::WriteFile(root / "other" / "keep.txt", "keep");
    fuzz::WriteFile(patch / "asset-version.json", "[{\"path\":\"a.json\",\"version\":1}]");
    fuzz::WriteFile(patch / "a.json", "old");
    fuzz::WriteFile(patch / "assets" / "Lua" / "start.lua", "old");
    fuzz::WriteFile(patch / ".staging" / "new" / "a.json", "new");
    fuzz::WriteFile(patch / ".staging" / "new" / "assets" / "Lua" / "start.lua", "new");
    fuzz::WriteFile(patch / ".staging" / "asset-version.json", "[{\"path\":\"a.json\",\"version\":2}]");
    fuzz::WriteFile(patch / ".journal.json", fuzz::Text(data, size));

    auto before = Tree(root, patch);
    try {
        Framework::PatchStore(patch).Recover();
    } catch (const std::exception&) {
    }
    FUZZ_CHECK(Tree(root, patch) == before, "recovery changed files outside the patch folder");
    return 0;
}
