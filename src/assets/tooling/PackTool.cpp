#include "assets/tooling/PackTool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "assets/AssetManifest.h"
#include "assets/GameConstant.h"
#include "engine/core/FileContents.h"
#include "engine/io/Digest.h"
#include "engine/io/Signature.h"

namespace vantage::tooling {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

std::string ReadAll(const fs::path& p) {
    engine::FileContents file = engine::ReadFileContents(p);
    if (!file.ok()) throw std::runtime_error("cannot read " + p.string());
    return std::move(file.bytes);
}

void WriteAll(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

struct Previous {
    int64_t stamp = 0;
    std::map<std::string, Framework::AssetItemConfig> items;
    std::map<std::string, std::string> sources;  // asset path -> digest of what it was built from
};

Previous ReadPrevious(const fs::path& setDir) {
    Previous prev;
    if (setDir.empty() || !fs::exists(setDir / "asset-version.json")) return prev;
    try {
        auto list = nlohmann::json::parse(ReadAll(setDir / "asset-version.json")).get<Framework::AssetConfigModel>();
        for (auto& i : list.items) prev.items[i.path] = i;
        if (fs::exists(setDir / "manifest.json"))
            prev.stamp = nlohmann::json::parse(ReadAll(setDir / "manifest.json"))
                             .get<Framework::AssetLastUpdateModel>()
                             .asset_last_update;
        if (fs::exists(setDir / "pack-state.json"))
            prev.sources = nlohmann::json::parse(ReadAll(setDir / "pack-state.json"))
                               .at("sources")
                               .get<std::map<std::string, std::string>>();
    } catch (const std::exception& e) {
        throw std::runtime_error("the previous asset set in " + setDir.string() + " is unreadable: " + e.what());
    }
    return prev;
}

// The build's packaged stamp and item versions; all zero when there are no packaged lists.
struct Packaged {
    int64_t stamp = 0;
    std::map<std::string, int64_t> versions;
};

Packaged ReadPackaged(const fs::path& dir) {
    Packaged out;
    if (dir.empty()) return out;
    try {
        if (fs::exists(dir / "manifest.json"))
            out.stamp = nlohmann::json::parse(ReadAll(dir / "manifest.json"))
                            .get<Framework::AssetLastUpdateModel>()
                            .asset_last_update;
        if (fs::exists(dir / "asset-version.json"))
            for (auto& i : nlohmann::json::parse(ReadAll(dir / "asset-version.json")).get<Framework::AssetConfigModel>().items)
                out.versions[i.path] = i.version;
    } catch (const std::exception& e) {
        throw std::runtime_error("the packaged lists in " + dir.string() + " are unreadable: " + e.what());
    }
    return out;
}

void WritePackaged(const fs::path& dir, int64_t stamp, const std::vector<Framework::AssetItemConfig>& items) {
    ordered_json jitems = ordered_json::array();
    for (auto& i : items) jitems.push_back({{"path", i.path}, {"version", i.version}});
    WriteAll(dir / "manifest.json", ordered_json{{"asset_last_update", stamp}}.dump() + "\n");
    WriteAll(dir / "asset-version.json", ordered_json{{"vers", 1}, {"lastupdate", stamp}, {"items", jitems}}.dump(2) + "\n");
}

std::string Generic(const fs::path& p) { return p.generic_string(); }

}  // namespace

PackResult PackAssets(const PackOptions& o) {
    if (!IsSafeSetName(o.set))
        throw std::invalid_argument("--set needs one folder name (letters, digits, '.', '-', '_'; such as 0.0.3), got '" +
                                    o.set + "'");
    if (!fs::is_directory(o.input)) throw std::runtime_error("no asset folder " + o.input.string());
    std::string privateKey = ReadAll(o.privateKey);
    engine::Ed25519::PublicFromPrivate(privateKey);  // a clear error for a wrong key file, before any work
    std::string password = o.password.empty() ? FPS::Scripts::Constant::GameConstant::ZIPPWD() : o.password;
    fs::path setDir = o.output / o.set;
    Previous prev = ReadPrevious(o.previous.empty() ? fs::path() : o.previous / o.set);
    fs::path prevSet = o.previous.empty() ? fs::path() : o.previous / o.set;
    Packaged packaged = ReadPackaged(o.packaged);
    // One sequence for the build and the server: a new set is numbered past both, so what it
    // changes beats the build's copy and a later build beats it in turn.
    int64_t last = std::max(prev.stamp, packaged.stamp);
    int64_t next = o.stamp ? *o.stamp : last + 1;

    // Plain assets and the Lua scripts, each with the digest of its source.
    std::map<std::string, fs::path> plain;
    std::vector<std::pair<std::string, fs::path>> lua;
    for (auto& e : fs::recursive_directory_iterator(o.input)) {
        if (!e.is_regular_file()) continue;
        std::string rel = Generic(fs::relative(e.path(), o.input));
        if (rel.starts_with("Lua/")) {
            lua.emplace_back(rel.substr(4), e.path());
        } else {
            if (!Framework::IsUsableAssetPath(rel)) throw std::runtime_error("unusable asset path " + rel);
            plain[rel] = e.path();
        }
    }
    std::sort(lua.begin(), lua.end());
    // The game asks for a configuration document by its addressable key, so a copy served as
    // "Configs/..." is never found and would leave the packaged one in use.
    size_t misplaced = std::count_if(plain.begin(), plain.end(), [](auto& p) { return p.first.starts_with("Configs/"); });
    if (misplaced > 0)
        std::cerr << "vantage pack: warning: " << misplaced
                  << " files below Configs/ are served under that path, but the game reads configuration documents "
                     "under their addressable keys (Assets/FPS/Res/HotFix/Configs/...)\n";

    // Everything is built beside the set and swapped in at the end; a failure on the way leaves
    // nothing behind (not even the output folder, when this run made it).
    bool madeOutput = !fs::exists(o.output);
    fs::path staging = o.output / (o.set + ".packing");
    fs::path built = o.output / (o.set + ".Lua.zip");
    struct Cleanup {
        fs::path staging, built, output;
        bool madeOutput, done = false;
        ~Cleanup() {
            if (done) return;
            std::error_code ec;
            fs::remove_all(staging, ec);
            fs::remove(built, ec);
            if (madeOutput) fs::remove_all(output, ec);
        }
    } cleanup{staging, built, o.output, madeOutput};
    fs::remove_all(staging);
    fs::create_directories(staging);
    std::vector<Framework::AssetItemConfig> items;
    std::map<std::string, std::string> sources;
    PackResult result;
    auto decide = [&](const std::string& path, const std::string& sourceDigest, const fs::path& builtFile) {
        Framework::AssetItemConfig item{path, 1, ""};
        auto old = prev.items.find(path);
        auto oldSource = prev.sources.find(path);
        bool same = old != prev.items.end() && oldSource != prev.sources.end() && oldSource->second == sourceDigest &&
                    fs::exists(prevSet / path);
        if (same) {
            // Unchanged: keep the served bytes, so version and digest stay as they were.
            item = old->second;
            fs::create_directories((staging / path).parent_path());
            fs::copy_file(prevSet / path, staging / path, fs::copy_options::overwrite_existing);
        } else {
            // Changed or new: the set's own number, past every version served or packaged so far.
            item.version = next;
            fs::create_directories((staging / path).parent_path());
            fs::copy_file(builtFile, staging / path, fs::copy_options::overwrite_existing);
            ++result.changed;
        }
        auto digest = engine::Sha256HexOfFile(staging / path);
        if (!digest) throw std::runtime_error("cannot read " + (staging / path).string());
        item.digest = *digest;
        sources[path] = sourceDigest;
        items.push_back(item);
    };
    for (auto& [rel, file] : plain) {
        auto d = engine::Sha256HexOfFile(file);
        if (!d) throw std::runtime_error("cannot read " + file.string());
        decide(rel, *d, file);
    }
    if (!lua.empty()) {
        std::string combined;
        for (auto& [name, file] : lua) combined += name + "\n" + engine::Sha256HexOfFile(file).value_or("") + "\n";
        engine::WriteZipFile(built, lua, password, o.encryption);
        decide("assets/Lua.zip", engine::Sha256Hex(combined + "pwd:" + engine::Sha256Hex(password)), built);
        fs::remove(built);
    }
    result.assets = static_cast<int>(items.size());
    bool removed = std::any_of(prev.items.begin(), prev.items.end(),
                               [&](auto& kv) { return !sources.count(kv.first); });
    result.stamp = o.stamp ? *o.stamp : (result.changed > 0 || removed ? next : last);

    ordered_json jitems = ordered_json::array();
    for (auto& i : items) jitems.push_back({{"path", i.path}, {"version", i.version}, {"digest", i.digest}});
    std::string signature =
        engine::Base64Encode(engine::Ed25519::Sign(privateKey, Framework::CanonicalItemsText(items)));
    ordered_json list{{"vers", 1}, {"lastupdate", result.stamp}, {"items", jitems}, {"signature", signature}};
    WriteAll(staging / "asset-version.json", list.dump(2) + "\n");
    WriteAll(staging / "manifest.json", ordered_json{{"asset_last_update", result.stamp}}.dump() + "\n");
    WriteAll(staging / "pack-state.json", ordered_json{{"sources", sources}}.dump(2) + "\n");
    // Swap the finished set in; the previous one (which may be this very folder) was read above.
    fs::remove_all(setDir);
    fs::rename(staging, setDir);
    cleanup.done = true;  // the set is in place; the packaged lists are a separate step
    if (o.updatePackaged && !o.packaged.empty()) WritePackaged(o.packaged, result.stamp, items);
    return result;
}

namespace {

// Writes a new file whole under a temporary name beside `target` (created with `mode`, so a
// private key is never readable by others, not even for a moment) and returns that name.
fs::path WriteTemporary(const fs::path& target, const std::string& bytes, mode_t mode) {
    fs::path tmp = target;
    tmp += ".tmp";
    fs::remove(tmp);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot create " + tmp.string() + ": " + std::strerror(errno));
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        fs::remove(tmp);
        throw std::runtime_error("cannot write " + tmp.string());
    }
    return tmp;
}

}  // namespace

void GenerateKeyPair(const fs::path& prefix, bool force) {
    if (prefix.empty() || prefix.filename().empty() || prefix.filename() == "." || prefix.filename() == "..")
        throw std::invalid_argument("--out needs a file name prefix (such as keys/asset), got '" + prefix.string() + "'");
    fs::path priv = prefix.string() + ".key", pub = prefix.string() + ".pub";
    if (!force && (fs::exists(priv) || fs::exists(pub)))
        throw std::runtime_error(priv.string() + " or " + pub.string() + " exists (use --force to replace)");
    auto pair = engine::Ed25519::Generate();
    // Both files are written whole under temporary names first, so a failure leaves neither.
    bool madeFolder = false;
    if (!prefix.parent_path().empty() && !fs::exists(prefix.parent_path()))
        madeFolder = fs::create_directories(prefix.parent_path());
    fs::path privTmp, pubTmp;
    try {
        privTmp = WriteTemporary(priv, pair.privatePem, 0600);
        pubTmp = WriteTemporary(pub, pair.publicPem, 0644);
        fs::rename(privTmp, priv);
        fs::rename(pubTmp, pub);
    } catch (...) {
        std::error_code ec;
        for (const auto& p : {privTmp, pubTmp})
            if (!p.empty()) fs::remove(p, ec);
        if (fs::exists(priv, ec) && !fs::exists(pub, ec)) fs::remove(priv, ec);  // a pair or nothing
        if (madeFolder) fs::remove(prefix.parent_path(), ec);
        throw;
    }
}

bool IsSafeSetName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

}  // namespace vantage::tooling
