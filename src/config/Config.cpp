#include "config/Config.h"

#include <utility>

#include "assets/AssetService.h"
#include "assets/GameConstant.h"
#include "assets/LoadService.h"
#include "assets/Service.h"
#include "config/ConfigList.h"
#include "config/GunConfigAccessor.h"
#include "engine/core/Log.h"
#include "engine/io/EventBus.h"
#include "util/ProcessWide.h"

namespace FPS::Scripts::Configs {

namespace {

struct Registry {
    // In registration order; the walk at launch follows it.
    std::vector<std::pair<std::string, std::shared_ptr<IConfigList>>> holders;
    std::vector<std::shared_ptr<IConfigList>> atLaunch;
    std::shared_ptr<ConfigList<ItemConfigModel>> items;
    // "AssetsUpdated" on the bus it was made on; ends with the registry.
    engine::EventBus::Subscription subscription;
};

// The registry is built on the first call, so RegisterAtLaunch can be used even from a static
// initialiser.
Registry& State() {
    static Registry registry;
    return registry;
}

const char* KindOf(const JObject& value) {
    switch (value.type()) {
        case JObject::value_t::object: return "an object";
        case JObject::value_t::array: return "an array";
        case JObject::value_t::string: return "a string";
        case JObject::value_t::boolean: return "a boolean";
        case JObject::value_t::null: return "null";
        default: return "a number";
    }
}

// A reload nobody waits for; it keeps its holder alive, and an error reaches the engine log
// as an unobserved task's.
engine::Task<void> Reload(std::shared_ptr<IConfigList> holder) {
    // The bool is dropped, so a reload that finds no document passes silently; only a thrown error
    // gets further.
    auto loading = holder->Load();
    co_await loading;
}

}  // namespace

std::string Config::DocumentUri(const std::string& assetId) { return Framework::AssetService::GetLocalConfigUri(assetId); }

std::string Config::DocumentUri(const std::string& assetId, const std::string& path) {
    return Framework::AssetService::GetLocalUri(path + "/" + assetId + ".json");
}

GunConfigAccessor& Config::GUN() { return GunConfigAccessor::INSTANCE(); }

// Before the first Initialize this makes an unloaded list and keeps it. Initialize then puts a new
// list in its place, so a pointer taken earlier does not see the loaded items; call ITEM() again
// instead.
std::shared_ptr<ConfigList<ItemConfigModel>> Config::ITEM() {
    auto& items = State().items;
    if (!items) items = std::make_shared<ConfigList<ItemConfigModel>>("ItemConfig");
    return items;
}

JObject Config::ParseDocument(const std::string& assetId, const std::string& text) {
    auto depthGuard = [](int depth, JObject::parse_event_t, JObject&) {
        // The outermost value has depth 0. Throwing ends the parse at the first token that is too
        // deep, whereas returning false would merely discard that value and let the rest through.
        if (depth > MAX_DOCUMENT_DEPTH)
            throw ConfigError("", "is nested deeper than " + std::to_string(MAX_DOCUMENT_DEPTH) + " levels");
        return true;
    };
    try {
        return JObject::parse(text, depthGuard);
    } catch (const ConfigError& e) {
        // The guard does not know the document, so its error leaves the name empty and In fills it
        // in here.
        throw e.In(assetId);
    } catch (const JObject::exception& e) {
        throw ConfigError(assetId, std::string("is not JSON: ") + e.what());
    }
}

engine::Task<std::optional<JObject>> Config::LoadConfigModel(std::string assetId) {
    auto loading = Framework::Service::LOADER().LoadStringAsync(assetId, Framework::AssetLoadType::LatestLocal);
    auto text = co_await loading;
    // Absent and empty text give the same result, which a holder such as ConfigItem turns into a
    // false Load, not an error.
    if (!text || text->empty()) co_return std::nullopt;
    JObject doc = ParseDocument(assetId, *text);
    if (!doc.is_object()) throw ConfigError(assetId, std::string("holds ") + KindOf(doc) + ", not one JSON object");
    co_return doc;
}

engine::Task<std::optional<std::vector<JObject>>> Config::LoadConfigModels(std::string assetId) {
    auto loading = Framework::Service::LOADER().LoadStringAsync(assetId, Framework::AssetLoadType::LatestLocal);
    auto text = co_await loading;
    if (!text || text->empty()) co_return std::nullopt;
    JObject doc = ParseDocument(assetId, *text);
    if (!doc.is_array()) throw ConfigError(assetId, std::string("holds ") + KindOf(doc) + ", not a JSON array of records");
    std::vector<JObject> records;
    records.reserve(doc.size());
    int position = 0;
    for (JObject& element : doc) {
        // Counted before the check, so positions start at 1: a bad second element is reported as
        // record 2. One bad element fails the whole document, and no partial list is returned.
        ++position;
        if (!element.is_object())
            throw ConfigError("", std::string("is ") + KindOf(element) + " (" + JObjectExtentions::Shown(element) +
                                      "), not a JSON object")
                .In(assetId, position);
        records.push_back(std::move(element));
    }
    co_return records;
}

void Config::Register(std::shared_ptr<IConfigList> holder) {
    if (!holder) return;
    // The key must be taken before holder is moved from below.
    std::string key = KeyOf(holder->AssetId());
    auto& holders = State().holders;
    for (auto& [k, h] : holders)
        if (k == key) {
            // A repeated key replaces the holder but keeps its place in the load order, so a later
            // registration wins without loading the document twice.
            h = std::move(holder);
            return;
        }
    holders.emplace_back(std::move(key), std::move(holder));
}

void Config::RegisterAtLaunch(std::shared_ptr<IConfigList> holder) {
    if (holder) State().atLaunch.push_back(std::move(holder));
}

std::vector<std::string> Config::Keys() {
    std::vector<std::string> keys;
    for (auto& [key, holder] : State().holders) keys.push_back(key);
    return keys;
}

std::shared_ptr<IConfigList> Config::Find(const std::string& key) {
    for (auto& [k, holder] : State().holders)
        if (k == key) return holder;
    return nullptr;
}

engine::Task<bool> Config::Initialize() {
    Registry& state = State();
    auto guns = GUN().InitGunConfig();
    state.items = std::make_shared<ConfigList<ItemConfigModel>>("ItemConfig");
    state.holders.clear();
    // Registered here, after the registry is new and before it is walked: what was registered
    // earlier would be gone, and what is registered later would miss the launch load.
    Register(guns);
    Register(state.items);
    for (const auto& holder : state.atLaunch) Register(holder);
    // Subscribing before the walk means an update published while a load is suspended still
    // reaches the handler.
    SubscribeAssetUpdated();

    bool result = true;
    // A copy: a holder's load may run a frame loop in which someone registers anew.
    auto walk = state.holders;
    for (auto& [key, holder] : walk) {
        auto loading = holder->Load();
        bool loaded = co_await loading;
        if (!loaded) {
            engine::Log::Info("Config Initialize, load " + key + " failed");
            result = false;
            break;
        }
    }
    co_return result;
}

void Config::SubscribeAssetUpdated() {
    // One subscription however often Initialize runs (the bus outlives engines): a second one
    // would load every patched document twice. The new handle ends the old one, on its bus.
    State().subscription = engine::EventBus::Default().Listen<std::vector<std::string>>(
        FPS::Scripts::Constant::GameConstant::ASSETS_UPDATED, &Config::OnAssetsUpdated);
}

void Config::OnAssetsUpdated(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        engine::Log::Info(">>> Config >> SubscribeAssetUpdated > assetId:" + path);
        // Keys are compared as exact text, so a path must match the holder's AssetId character for
        // character; paths without a holder are passed over.
        std::string key = KeyOf(path);
        if (auto holder = Find(key)) {
            engine::Log::Info("Config Try Upgrade, DoReal load " + key + " Now!!!");
            auto reloading = Reload(std::move(holder));
        }
    }
}

void Config::ResetForNewProcess() {
    State() = Registry{};  // the subscription ends with the old registry
}

}  // namespace FPS::Scripts::Configs

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("Config", &FPS::Scripts::Configs::Config::ResetForNewProcess);
}  // namespace
