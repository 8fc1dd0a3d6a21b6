/*
 * Turns the arguments of `vantage run` into a RunConfig in one pass that stops at the first
 * problem. One table of options feeds both the parser and the help text; a second table of
 * settings feeds the help, the check of --set keys and the list shown when a key is refused.
 * Limits, seed and settings are checked before the data folder is made and the output files are
 * emptied, so a mistyped --frames costs no old log. Snapshot requests and the inspector's address
 * come after that point, so a refusal there finds the earlier outputs already emptied.
 */
#include "app/RunOptions.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/Options.h"
#include "inspect/LoopbackName.h"

#ifndef VANTAGE_DEFAULT_CONTENT
// A relative path: unless the build defines another, the content is looked up from the folder the
// command is started in.
#define VANTAGE_DEFAULT_CONTENT "content"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

// Nothing ties these names to the strings ParseRunOptions asks for, so a renamed option must
// change in both places. The entries with an empty second field are the ones that are only tested
// with Has and carry no value.
const std::vector<OptionSpec>& RunSpecs() {
    static const std::vector<OptionSpec> specs = {
        {"content", "DIR", "content folder (default: the built-in content)"},
        {"data", "DIR", "persistent data folder (default: ./vantage-data)"},
        {"scene", "NAME", "first scene (default: GameLauncher)"},
        {"frames", "N", "stop after N frames"},
        {"seconds", "S", "stop after S seconds (game clock, or wall clock with --realtime)"},
        {"fixed-dt", "SECONDS", "length of one frame in the fixed-step clock (default: 1/60)"},
        {"realtime", "", "pace frames by the wall clock (the default without --frames, --seconds or --fixed-dt)"},
        {"seed", "N", "seed of the random generator (default: 1)"},
        {"log", "FILE", "also write the log to FILE (emptied at start)"},
        {"asset-url", "URL", "base address of the asset server"},
        {"events", "FILE", "write every analytics event as one JSON line to FILE (emptied at start)"},
        {"native-log", "FILE", "write every call to the native SDK as one JSON line to FILE (emptied at start)"},
        {"set", "KEY=VALUE", "a named setting for the game (may repeat; see below)"},
        {"snapshot", "FRAME:FILE", "write a picture (SVG) of the world and the UI after frame FRAME, or 'end' (may repeat)"},
        {"inspect", "HOST:PORT", "serve the live inspector (a web page and a JSON API) on HOST:PORT; port 0 picks one"},
        {"inspect-any-address", "", "let --inspect listen on an address other than loopback (anyone who reaches it can edit the game)"},
        {"autoplay", "", "play the game through its UI with the autoplay script; exit 1 on any error"},
        {"strict", "", "exit 1 on any Lua error, engine exception, error event or update that gave up"},
        {"progress", "", "show the launch bar, scenes and views on the terminal (default on a terminal)"},
        {"help", "", "show this help"},
    };
    return specs;
}

std::string Usage() {
    std::ostringstream out;
    out << Options::Usage("run", "Plays the game headless from its first scene.", RunSpecs());
    out << "\nsettings (--set KEY=VALUE):\n";
    for (const auto& s : KnownSettings()) {
        // Meanings line up at column 26: "  lua-budget" is 12 characters and gets 14 spaces. "
        // web-connections-per-host" is already 26, so it falls to the single space that keeps key
        // and meaning apart.
        std::string left = std::string("  ") + s.key;
        out << left << std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') << s.meaning << "\n";
    }
    out << "\nexit status: 0 a normal end; 1 a run that cannot start, a launch that failed before Home, or\n"
           "(with --strict or --autoplay) an error; 2 a refused option; 130 / 143 after SIGINT / SIGTERM.\n";
    return out.str();
}

// Creates (or empties) an output file; the reason when it cannot be written.
std::optional<std::string> CreateEmpty(const fs::path& file) {
    std::error_code ec;
    // The error is not looked at here, because a folder that could not be made shows up as a
    // failed open below.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::out | std::ios::trunc | std::ios::binary);
    // A zero errno would read as success in the message, so a refused access is reported in its
    // place.
    if (!out) return std::string(std::strerror(errno ? errno : EACCES));
    return std::nullopt;
}

// The data folder must exist (or be made) and take files.
std::optional<std::string> CheckDataFolder(const fs::path& dir) {
    std::error_code ec;
    // A folder that is already there is no error, so repeated runs can share one.
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(dir, ec)) return std::string("not a folder");
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

}  // namespace

// Every setting a subsystem reads from EngineSettings::options; a subsystem that reads a new one
// adds its line here, so that a mistyped key is refused rather than silently ignored.
const std::vector<KnownSetting>& KnownSettings() {
    // The keys ParseRunOptions fills from options of their own (scene, autoplay, asset-url,
    // events, native-log) are absent here, so `--set scene=X` is refused and --scene stays the one
    // way to give it.
    static const std::vector<KnownSetting> settings = {
        {"asset-public-key", "PEM file of the key that signs asset lists (development runs)"},
        {"asset-timeout", "seconds an asset server request may take (default 30)"},
        {"zip-password", "password of the patch archives (development runs)"},
        {"update-wait", "seconds the launch waits for the update check (default 60)"},
        {"lua-budget", "seconds one call into the scripts may run (default 5; 0 for no limit)"},
        {"web-connections-per-host", "connections kept open to one host (default 6)"},
        {"download-url", "address of the file the download panel fetches"},
    };
    return settings;
}

// Splits at the last colon, which leaves an IPv6 host whole: "[::1]:8123" gives the host "[::1]",
// then "::1" without its brackets, and port 8123. On failure `why` is only the end of a sentence
// that the caller begins.
std::optional<InspectAddress> ParseInspectAddress(const std::string& text, std::string& why) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        why = "got '" + text + "'";
        return std::nullopt;
    }
    InspectAddress address;
    address.host = text.substr(0, colon);
    if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']')
        address.host = address.host.substr(1, address.host.size() - 2);
    long long port = -1;
    // The host is tested again because "[]:80" becomes empty only once its brackets are gone.
    if (address.host.empty() || !ParseInt(text.substr(colon + 1), port) || port < 0 || port > 65535) {
        why = "a host and a port from 0 to 65535, got '" + text + "'";
        return std::nullopt;
    }
    address.port = static_cast<int>(port);
    // Judged on the host without brackets; ParseRunOptions refuses a false result unless
    // --inspect-any-address is given.
    address.loopback = inspect::IsLoopbackName(address.host);
    return address;
}

// Fills `config` as it goes, so after a refusal it may be half filled and must not be used.
std::optional<int> ParseRunOptions(const std::vector<std::string>& args, RunConfig& config, std::string& message) {
    std::string error;
    auto opts = Options::Parse(args, RunSpecs(), error);
    // Sets the message and yields status 2 together, so that each check below can refuse in one
    // statement.
    auto fail = [&message](const std::string& why) {
        message = why;
        return std::optional<int>(2);
    };
    if (!opts) return fail(error + " (see 'vantage run --help')");
    // Help comes before every check of values and folders, so it works without a content folder
    // and creates nothing.
    if (opts->Has("help")) {
        message = Usage();
        return 0;
    }
    if (!opts->positional().empty()) return fail("unexpected argument '" + opts->positional()[0] + "'");

    engine::EngineSettings& settings = config.settings;
    settings.contentRoot = opts->Get("content", VANTAGE_DEFAULT_CONTENT);
    settings.persistentDataPath = opts->Get("data", "vantage-data");
    if (!fs::is_directory(settings.contentRoot))
        return fail("content folder '" + settings.contentRoot.string() + "' does not exist");

    long long seed = 1;
    // Negative numbers are refused, which keeps -1 free to mean no limit; 0 is accepted. Without
    // the option the default stays untouched.
    if (opts->Has("frames") && (!ParseInt(opts->Get("frames"), config.frames) || config.frames < 0))
        return fail("--frames needs a whole number of frames, got '" + opts->Get("frames") + "'");
    if (opts->Has("seconds") && (!ParseFloat(opts->Get("seconds"), config.seconds) || config.seconds < 0))
        return fail("--seconds needs a number of seconds, got '" + opts->Get("seconds") + "'");
    // 0 is refused and exactly 1 is accepted.
    if (opts->Has("fixed-dt") &&
        (!ParseFloat(opts->Get("fixed-dt"), config.fixedDt) || config.fixedDt <= 0 || config.fixedDt > 1))
        return fail("--fixed-dt needs seconds between 0 and 1, got '" + opts->Get("fixed-dt") + "'");
    // The upper bound is the largest 32-bit value, so the cast to uint32_t below loses nothing.
    if (opts->Has("seed") && (!ParseInt(opts->Get("seed"), seed) || seed < 0 || seed > 0xFFFFFFFFLL))
        return fail("--seed needs a whole number from 0 to 4294967295, got '" + opts->Get("seed") + "'");
    settings.seed = static_cast<uint32_t>(seed);
    // `--frames 600` alone runs on the fixed step; adding --realtime keeps the limit but paces by
    // the wall clock.
    config.realtime = opts->Has("realtime") || (!opts->Has("frames") && !opts->Has("seconds") && !opts->Has("fixed-dt"));
    config.autoplay = opts->Has("autoplay");
    config.strict = opts->Has("strict") || config.autoplay;
    // Looks at stderr, where the show is drawn, so redirecting stdout does not turn it off.
    config.show = opts->Has("progress") || ::isatty(STDERR_FILENO);

    for (const std::string& kv : opts->All("set")) {
        // Only the first '=' splits, so "download-url=a?b=c" gives the value "a?b=c". An empty
        // value passes, an empty key does not, and a repeated key keeps its last value.
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE, got '" + kv + "'");
        std::string key = kv.substr(0, eq);
        bool known = false;
        std::string list;
        // Runs through the whole table even after a match, since the same loop builds the list for
        // the refusal.
        for (const auto& s : KnownSettings()) {
            known |= key == s.key;
            list += std::string(list.empty() ? "" : ", ") + s.key;
        }
        if (!known) return fail("unknown setting '" + key + "' (known settings: " + list + ")");
        settings.options[key] = kv.substr(eq + 1);
    }
    if (opts->Has("asset-url")) settings.options["asset-url"] = opts->Get("asset-url");
    config.scene = opts->Get("scene", "GameLauncher");
    settings.options["scene"] = config.scene;
    if (config.autoplay) settings.options["autoplay"] = "1";

    // The first step that touches the disk; the checks above leave nothing behind when they
    // refuse.
    if (auto why = CheckDataFolder(settings.persistentDataPath))
        return fail("cannot use the data folder '" + settings.persistentDataPath.string() + "': " + *why);
    struct Output {
        const char* option;
        fs::path* file;
    } outputs[] = {{"log", &config.logFile}, {"events", &config.eventsFile}, {"native-log", &config.nativeLogFile}};
    // Each entry points into `config`, so the path is stored there before its file is emptied. An
    // option that was not given leaves its path empty, which is what the end of this function
    // tests.
    for (auto& o : outputs) {
        if (!opts->Has(o.option)) continue;
        *o.file = opts->Get(o.option);
        if (o.file->empty()) return fail(std::string("--") + o.option + " needs a file name");
        if (auto why = CreateEmpty(*o.file))
            return fail(std::string("cannot write the --") + o.option + " file '" + o.file->string() + "': " + *why);
    }
    for (const std::string& request : opts->All("snapshot")) {
        auto colon = request.find(':');
        SnapshotRequest r;
        // Without a colon the frame stays empty and is refused just below, so the substr that
        // takes the file name always has a real position. The first colon splits: "120:a:b.svg"
        // means frame 120 and file "a:b.svg".
        std::string frame = colon == std::string::npos ? "" : request.substr(0, colon);
        r.atEnd = frame == "end";
        // For 'end' the number is never parsed and r.frame stays 0, so atEnd has to be looked at
        // first.
        if (!r.atEnd && (!ParseInt(frame, r.frame) || r.frame < 1))
            return fail("--snapshot needs FRAME:FILE with a frame number from 1 or 'end', got '" + request + "'");
        r.file = request.substr(colon + 1);
        if (r.file.empty()) return fail("--snapshot needs a file name, got '" + request + "'");
        if (auto why = CreateEmpty(r.file))
            return fail("cannot write the --snapshot file '" + r.file.string() + "': " + *why);
        config.snapshots.push_back(std::move(r));
    }
    if (opts->Has("inspect")) {
        std::string why;
        config.inspect = ParseInspectAddress(opts->Get("inspect"), why);
        if (!config.inspect) return fail("--inspect needs HOST:PORT, " + why);
        // Listening beyond loopback takes a second, explicit option, so a mistyped host alone
        // cannot open the game to the network.
        if (!config.inspect->loopback && !opts->Has("inspect-any-address"))
            return fail("--inspect " + opts->Get("inspect") +
                        " is not a loopback address: anyone who reaches it can see and change the game; add "
                        "--inspect-any-address to serve it there anyway");
    } else if (opts->Has("inspect-any-address")) {
        // Refused rather than ignored, because alone it would have no effect.
        return fail("--inspect-any-address goes with --inspect HOST:PORT");
    }
    // The engine's side gets the paths as settings, and only for files that were asked for and
    // could be created.
    if (!config.eventsFile.empty()) settings.options["events"] = config.eventsFile.string();
    if (!config.nativeLogFile.empty()) settings.options["native-log"] = config.nativeLogFile.string();
    return std::nullopt;
}

}  // namespace app
