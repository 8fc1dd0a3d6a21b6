// Writes the zip target's seed archives into the folder given as the only argument: plain and
// AES-encrypted entries, folders, enough files for the threaded extraction, and the names an
// archive must not be trusted with (a name given twice in two spellings, ".." and absolute).
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string data;  // ignored for a folder ("name/")
    bool encrypt = false;
};

bool Write(const std::filesystem::path& file, const std::vector<Entry>& entries) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& e : entries) {
        if (e.name.ends_with("/")) {
            zip_dir_add(z, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (e.encrypt) zip_file_set_encryption(z, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "kor_570293");
    }
    return zip_close(z) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_zip_seeds DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::vector<Entry> many;
    for (int i = 0; i < 12; ++i) many.push_back({"lua/m" + std::to_string(i) + ".lua", "return " + std::to_string(i), i % 2 == 0});
    std::vector<std::pair<const char*, std::vector<Entry>>> seeds = {
        {"plain.zip", {{"start.lua", "print('hi')"}, {"ui/", ""}, {"ui/base.lua", "return {}"}}},
        {"encrypted.zip", {{"start.lua", "print('secret')", true}, {"cfg/a.json", "{\"a\":1}", true}}},
        {"many.zip", many},
        {"same-file-twice.zip", {{"a/b", "first"}, {"a//b", "second"}, {"a/./b", "third"}}},
        {"many-same-file-twice.zip", [&] {
             auto v = many;
             v.push_back({"a/b", "first"});
             v.push_back({"a//b", "second"});
             return v;
         }()},
        {"outside.zip", {{"../evil.lua", "x"}, {"/abs.lua", "y"}, {"ok.lua", "z"}}},
        {"file-then-folder.zip", {{"a", "file"}, {"a/b", "inside"}}},
    };
    for (auto& [name, entries] : seeds) {
        if (!Write(dir / name, entries)) {
            std::fprintf(stderr, "make_zip_seeds: cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
