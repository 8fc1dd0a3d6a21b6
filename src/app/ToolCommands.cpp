/*
 * Runs the three tool commands, turning argument vectors into library calls and exceptions into
 * exit statuses. Pack and keygen follow one path: build the usage text, parse against a static
 * option table, answer --help, check the values, then call the tool inside a try block. Serve
 * parses nothing itself; it finds a shared module next to the running executable, looks up its
 * entry function and passes the arguments through unread.
 */
#include "app/ToolCommands.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/Options.h"
#include "app/serve/ServeEntry.h"
#include "assets/tooling/PackTool.h"

namespace app {

namespace {

// The first line of a command's usage, after what was wrong with its arguments.
int BadArguments(const std::string& command, const std::string& usage, const std::string& problem) {
    std::cerr << "vantage " << command << ": " << problem << "\n"
              << usage.substr(0, usage.find('\n')) << "\n(see 'vantage " << command << " --help')\n";
    return 2;
}

// One table drives both the help text and the parser, so the two can't drift apart; a new option
// still needs code in PackCommand to take effect.
const std::vector<OptionSpec>& PackSpecs() {
    static const std::vector<OptionSpec> specs = {
        {"input", "DIR", "the assets; the folder Lua/ inside becomes assets/Lua.zip"},
        {"output", "DIR", "the server folder; the set goes to DIR/<set>/"},
        {"key", "PRIVATE.key", "the Ed25519 key that signs the asset list (vantage keygen)"},
        {"previous", "DIR", "an earlier server folder (default: the output folder)"},
        {"set", "NAME", "the set's folder name (default: 0.0.3)"},
        {"packaged", "DIR", "the build's packaged manifest.json and asset-version.json; the set is numbered past them"},
        {"update-packaged", "", "rewrite the packaged lists to this set (needs --packaged)"},
        {"stamp", "N", "asset_last_update (default: the sequence's last + 1 when anything changed)"},
        {"no-encryption", "", "write the script archive without encryption"},
        {"help", "", "show this help"},
    };
    return specs;
}

const std::vector<OptionSpec>& KeygenSpecs() {
    static const std::vector<OptionSpec> specs = {
        {"out", "PREFIX", "writes PREFIX.key (private, mode 0600) and PREFIX.pub"},
        {"force", "", "replace existing files"},
        {"help", "", "show this help"},
    };
    return specs;
}

}  // namespace

int PackCommand(const std::vector<std::string>& args) {
    const std::string usage = Options::Usage(
        "pack --input DIR --output DIR --key PRIVATE.key",
        "Writes DIR/<set>/manifest.json, asset-version.json (versions, SHA-256 digests, Ed25519\n"
        "signature) and the scripts of INPUT/Lua as the encrypted archive assets/Lua.zip. The set is\n"
        "numbered past the previous set (default: the output folder) and the build's packaged lists\n"
        "(--packaged); assets that changed take the new number. The archive password is the\n"
        "build's, or VANTAGE_ZIPPWD from the environment.",
        PackSpecs());
    std::string error;
    auto opts = Options::Parse(args, PackSpecs(), error);
    if (!opts) return BadArguments("pack", usage, error);
    // Help is answered before the required options are checked, so 'pack --help' works alone.
    if (opts->Has("help")) {
        std::cout << usage;
        return 0;
    }
    if (!opts->positional().empty()) return BadArguments("pack", usage, "unexpected argument '" + opts->positional()[0] + "'");
    vantage::tooling::PackOptions o;
    // An option given with an empty value counts as missing too, since only the resulting text is
    // tested.
    for (const char* required : {"input", "output", "key"})
        if (opts->Get(required).empty()) return BadArguments("pack", usage, std::string("missing --") + required);
    o.input = opts->Get("input");
    o.output = opts->Get("output");
    o.privateKey = opts->Get("key");
    // Needs o.output to be set first: without --previous, the output folder itself serves as the
    // earlier one.
    o.previous = opts->Get("previous", o.output.string());
    o.set = opts->Get("set", o.set);
    o.packaged = opts->Get("packaged");
    o.updatePackaged = opts->Has("update-packaged");
    if (o.updatePackaged && o.packaged.empty()) return BadArguments("pack", usage, "--update-packaged needs --packaged");
    // The name is joined to the output folder to form the set's path, so it has to be a single
    // folder name, and this is settled before the tool is called.
    if (!vantage::tooling::IsSafeSetName(o.set))
        return BadArguments("pack", usage,
                            "--set needs one folder name (letters, digits, '.', '-', '_'; such as 0.0.3), got '" +
                                o.set + "'");
    // o.stamp is assigned only when the option is present, which otherwise leaves the choice of
    // number to the tool. Zero is accepted; -1 or text that is not a number ends with status 2.
    if (opts->Has("stamp")) {
        long long stamp = 0;
        if (!ParseInt(opts->Get("stamp"), stamp) || stamp < 0)
            return BadArguments("pack", usage,
                                "--stamp needs a whole number of 0 or more (asset_last_update), got '" + opts->Get("stamp") + "'");
        o.stamp = stamp;
    }
    if (opts->Has("no-encryption")) o.encryption = engine::ZipEncryption::None;
    try {
        auto r = vantage::tooling::PackAssets(o);
        std::cout << "packed " << r.assets << " assets (" << r.changed << " changed), asset_last_update " << r.stamp
                  << " -> " << (o.output / o.set).string() << "\n";
        return 0;
    } catch (const std::invalid_argument& e) {
        // An invalid_argument from the tool means the input was wrong, so it gets the usage line
        // and status 2. Its handler must stay ahead of the one for std::exception, its base, which
        // would turn it into status 1.
        return BadArguments("pack", usage, e.what());
    } catch (const std::exception& e) {
        std::cerr << "vantage pack: " << e.what() << "\n";
        return 1;
    }
}

int KeygenCommand(const std::vector<std::string>& args) {
    const std::string usage = Options::Usage("keygen --out PREFIX",
                                             "Makes the Ed25519 key pair that signs asset lists: PREFIX.key (the\n"
                                             "private key, readable only by its owner, never printed) and PREFIX.pub.",
                                             KeygenSpecs());
    std::string error;
    auto opts = Options::Parse(args, KeygenSpecs(), error);
    if (!opts) return BadArguments("keygen", usage, error);
    if (opts->Has("help")) {
        std::cout << usage;
        return 0;
    }
    if (!opts->positional().empty())
        return BadArguments("keygen", usage, "unexpected argument '" + opts->positional()[0] + "'");
    std::string out = opts->Get("out");
    if (out.empty()) return BadArguments("keygen", usage, "missing --out");
    try {
        vantage::tooling::GenerateKeyPair(out, opts->Has("force"));
        std::cout << "wrote " << out << ".key (private, mode 0600) and " << out << ".pub\n";
        return 0;
    } catch (const std::invalid_argument& e) {
        return BadArguments("keygen", usage, e.what());
    } catch (const std::exception& e) {
        std::cerr << "vantage keygen: " << e.what() << "\n";
        return 1;
    }
}

int ServeCommand(const std::vector<std::string>& args) {
    std::error_code ec;
    // On Linux this link names the running binary, so the module is found beside it whatever the
    // working directory. If the link can't be read, the path becomes ./vantage-serve.so.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto module = (ec ? std::filesystem::path(".") : self.parent_path()) / kServeModuleFile;
    // RTLD_NOW resolves undefined symbols at load, so an unmet dependency is reported here and not
    // in the middle of serving; RTLD_LOCAL keeps the module's symbols out of later lookups by
    // other libraries.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::cerr << "vantage serve: cannot load " << module.string() << ": " << ::dlerror() << "\n";
        return 1;
    }
    // dlsym knows nothing of types: the cast holds only while the module's function has exactly
    // the ServeEntry signature.
    auto entry = reinterpret_cast<ServeEntry>(::dlsym(handle, kServeEntryName));
    if (!entry) {
        std::cerr << "vantage serve: " << module.string() << " has no " << kServeEntryName << "\n";
        return 1;
    }
    return entry(args);  // the process ends after serving: the module stays loaded
}

}  // namespace app
