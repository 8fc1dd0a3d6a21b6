/*
 * Answers the game's Java calls from a table of classes and methods, keeping ads, sign-ins and
 * user properties in memory. Invoke checks a call against the table and runs its handler under
 * mutex_; handlers change state at once but only queue their answers. A component on a persistent
 * game object later takes the messages that have come due and sends them to the receiver by name,
 * so an answer arrives after the call that caused it. LoginMgr needs DoInit before DoLogin, and an
 * ad needs a successful load before it can be shown.
 */
#include "engine/device/SimulatedNativeSdk.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/JsonText.h"
#include "engine/core/GameObject.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

// One callable method. The table holds a single entry per method name, so a name has one signature
// and overloads cannot be expressed.
struct SimulatedNativeSdk::Method {
    // One letter per argument: 's' text, 'i' int, 'f' float; "s*" takes any number of texts.
    std::string params;
    // Must equal the type the caller expects; Invoke treats a mismatch as a missing method, even
    // when the caller would just ignore the result.
    JavaReturn ret;
    // Runs with mutex_ held and only after Matches accepted the arguments, so it may read them by
    // type without checking.
    std::function<JavaResult(const JavaArgs&)> run;
};

struct SimulatedNativeSdk::ClassSpec {
    // Looked at for calls on INSTANCE and by CheckClass when the instance field is asked for.
    bool hasInstance = false;
    std::map<std::string, Method> methods;
};

namespace {

// The answers are delivered from a frame callback; a small persistent object carries it so
// that it lives exactly as long as the engine it belongs to.
class SimulatedSdkPump final : public Behaviour {
public:
    // Weak, so the pump does not keep the SDK alive; once the SDK is gone, Update does nothing.
    std::weak_ptr<SimulatedNativeSdk> sdk;
    void Update() override {
        if (auto s = sdk.lock()) s->DeliverDue(Engine::Current().frameCount);
    }
};

// Types must agree exactly, with no widening: for "sf" a text and 2.0f match, while a text and the
// int 2 do not. "s*" also accepts an empty argument list.
bool Matches(const std::string& params, const JavaArgs& args) {
    if (params == "s*") {
        for (const auto& a : args)
            if (!std::holds_alternative<std::string>(a)) return false;
        return true;
    }
    // Comparing the counts first keeps params[i] in range in the loop below.
    if (params.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        char want = params[i];
        if (want == 's' && !std::holds_alternative<std::string>(args[i])) return false;
        if (want == 'i' && !std::holds_alternative<int32_t>(args[i])) return false;
        if (want == 'f' && !std::holds_alternative<float>(args[i])) return false;
    }
    return true;
}

// Text and Int rely on Matches having run: the index is not checked, and a wrong type would make
// std::get throw.
const std::string& Text(const JavaArgs& a, size_t i) { return std::get<std::string>(a[i]); }
int32_t Int(const JavaArgs& a, size_t i) { return std::get<int32_t>(a[i]); }

uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    // Read as unsigned char so that bytes from 0x80 up are not sign-extended before the xor, which
    // would make the hash depend on the platform's char.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Pads with zeros to 16 digits, so 255 gives "00000000000000ff"; the 17th byte of the buffer is
// for the terminator.
std::string Hex64(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The message format has no escaping, so a "%" inside the JSON extra would split it. JSON
// lets a string spell the character as \u0025 (and "%" can only occur inside strings).
std::string ExtraText(const OrderedJson& j) {
    // For example {"msg":"50% off"} leaves here with its percent sign spelled as an escape, and a
    // JSON parser reads the same text back. Invalid UTF-8 is replaced rather than making dump
    // throw.
    std::string raw = j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace), out;
    for (char c : raw) {
        if (c == '%') out += "\\u0025";
        else out += c;
    }
    return out;
}

// The native SDK's own replies for what it cannot do.
const std::string kNotReady = "ad not ready";

}  // namespace

SimulatedNativeSdk::SimulatedNativeSdk() { BuildTable(); }
// Defaulted here, after Method and ClassSpec are defined, because destroying the table needs the
// complete types.
SimulatedNativeSdk::~SimulatedNativeSdk() = default;

// One instance serves the whole process, so its state outlives an engine unless Reset is called.
// It has to be owned by a shared_ptr, because EnsurePump hands the pump a weak_from_this().
std::shared_ptr<SimulatedNativeSdk> SimulatedNativeSdk::Default() {
    static std::shared_ptr<SimulatedNativeSdk> sdk = std::make_shared<SimulatedNativeSdk>();
    return sdk;
}

std::string SimulatedNativeSdk::DeviceId() {
    // Like a device's id: the same on every run on this machine, whatever the data folder.
    static const std::string id = [] {
        std::string seed;
        std::ifstream in("/etc/machine-id");
        std::getline(in, seed);
        if (seed.empty()) {
            // Used when the machine id cannot be read or is empty. The zeroed buffer and the size
            // less one guarantee a terminator even if the host name is cut; if this fails too, the
            // id is the hash of the prefix alone.
            char host[256] = {};
            if (::gethostname(host, sizeof host - 1) == 0) seed = host;
        }
        return Hex64(Fnv1a("vantage-simulated-device:" + seed));
    }();
    return id;
}

// Fills classes_ with every class and method the SDK knows; a name not entered here is refused by
// CheckClass or Invoke. The handlers capture this, so the table is good only for the object that
// built it.
void SimulatedNativeSdk::BuildTable() {
    // Wraps a handler that returns nothing so that it yields the empty JavaResult a Void method
    // must give.
    auto none = [](auto fn) {
        return [fn](const JavaArgs& a) -> JavaResult {
            fn(a);
            return {};
        };
    };
    auto nothing = [](const JavaArgs&) -> JavaResult { return {}; };
    using R = JavaReturn;

    // --- SDKHelper: configuration, then start-up -------------------------------------------
    auto& sdk = classes_[SDK_HELPER];
    sdk.methods["SetAdConfig"] = {"s", R::Void, none([this](const JavaArgs& a) { adConfig_ = Text(a, 0); })};
    sdk.methods["Init"] = {"s", R::Void, none([this](const JavaArgs& a) {
                               // The text is kept as received, even if it turns out below not to
                               // be JSON.
                               initConfig_ = Text(a, 0);
                               // With anti-addiction enabled (bit 8 of OTHER_ENABLE_FLAG) the
                               // native flow runs at once: login, verification, completion.
                               OrderedJson cfg = TryParseJsonText<OrderedJson>(Text(a, 0)).value_or(nullptr);
                               // Stays 0, and so starts no flow, when the text does not parse, is
                               // not an object, lacks the member or holds no usable number.
                               int flags = 0;
                               if (cfg.is_object() && cfg.contains("OTHER_ENABLE_FLAG"))
                                   flags = NumberAs<int>(cfg["OTHER_ENABLE_FLAG"], false).value_or(0);
                               // Tests one bit, whatever the others are: 9 (8 + 1) starts the
                               // flow, 7 (4 + 2 + 1) does not. The three messages fall due in the
                               // same frame and arrive in this order.
                               if (flags & 8) {
                                   Queue("ZavAntiMsg%ON_USER_LOGIN");
                                   Queue("ZavAntiMsg%ON_USER_VERIFIED");
                                   Queue("ZavAntiMsg%ON_PROCESS_COMPLETE%" +
                                         ExtraText(OrderedJson{{"uid", DeviceId()}, {"isAdult", true}}));
                               }
                           })};

    // --- AdHelper: placements load, show and hide; answers come as ad messages ------------
    auto& ad = classes_[AD_HELPER];
    ad.methods["Init"] = {"", R::Void, nothing};
    // Makes the handler for one kind of ad. Only the pointer adName is captured, so it must point
    // to text that outlives the table, as the literals below do.
    auto load = [this](const char* adName) {
        return [this, adName](const JavaArgs& a) -> JavaResult {
            AdLoad(adName, Text(a, 0));
            return {};
        };
    };
    ad.methods["LoadRewardAd"] = {"s", R::Void, load("rewardAd")};
    ad.methods["LoadInterAd"] = {"s", R::Void, load("interstitialAd")};
    ad.methods["LoadBannerAd"] = {"s", R::Void, load("bannerAd")};
    ad.methods["LoadNativeAd"] = {"s", R::Void, load("nativeAd")};
    ad.methods["ShowRewardAd"] = {"s", R::Void,
                                  none([this](const JavaArgs& a) { AdShow("rewardAd", Text(a, 0), true, true, nullptr); })};
    ad.methods["ShowInterAd"] = {"s", R::Void, none([this](const JavaArgs& a) {
                                     AdShow("interstitialAd", Text(a, 0), false, true, nullptr);
                                 })};
    ad.methods["ShowBannerAd"] = {"s", R::Void, none([this](const JavaArgs& a) {
                                      AdShow("bannerAd", Text(a, 0), false, false, &bannersShown_);
                                  })};
    ad.methods["ShowNativeAd"] = {"s", R::Void, none([this](const JavaArgs& a) {
                                      AdShow("nativeAd", Text(a, 0), false, false, &nativesShown_);
                                  })};
    ad.methods["HideBannerAd"] = {"s", R::Void,
                                  none([this](const JavaArgs& a) { AdHide("bannerAd", Text(a, 0), bannersShown_); })};
    ad.methods["HideNativeAd"] = {"s", R::Void,
                                  none([this](const JavaArgs& a) { AdHide("nativeAd", Text(a, 0), nativesShown_); })};
    // Reads the state and not the messages: it is already true right after a successful load call,
    // before OnAdLoaded has been delivered.
    ad.methods["IsLoad"] = {"s", R::Bool, [this](const JavaArgs& a) -> JavaResult { return loaded_.count(Text(a, 0)) > 0; }};

    // --- EventHelper: analytics -----------------------------------------------------------
    auto& ev = classes_[EVENT_HELPER];
    ev.methods["Init"] = {"", R::Void, nothing};
    ev.methods["Logout"] = {"", R::Void, nothing};
    ev.methods["user_delete"] = {"", R::Void, none([this](const JavaArgs&) { userProperties_ = OrderedJson::object(); })};
    ev.methods["LogEvent"] = {"ss", R::Void, nothing};  // the events file records it (NativeCallLog)
    ev.methods["SetEventUserProperty"] = {"s", R::Void, nothing};
    ev.methods["Login"] = {"s", R::Void, nothing};
    ev.methods["Identify"] = {"s", R::Void, nothing};
    // The property calls carry a JSON object with one member.
    auto property = [this](bool once, bool append) {
        // The flags are captured by value because the handler outlives this call. Text that is not
        // a JSON object changes nothing and still counts as an accepted call.
        return [this, once, append](const JavaArgs& a) -> JavaResult {
            OrderedJson j = TryParseJsonText<OrderedJson>(Text(a, 0)).value_or(nullptr);
            if (!j.is_object()) return {};
            for (auto& [k, v] : j.items()) {
                if (append) {
                    // The lookup creates a null member when the key is new, which the next line
                    // turns into an empty array.
                    auto& slot = userProperties_[k];
                    // A single value already stored becomes the first element: "a" followed by an
                    // append of ["b","c"] gives ["a","b","c"]. An appended array is spliced in
                    // element by element, not nested.
                    if (!slot.is_array()) slot = slot.is_null() ? OrderedJson::array() : OrderedJson::array({slot});
                    if (v.is_array())
                        for (auto& e : v) slot.push_back(e);
                    else slot.push_back(v);
                } else if (!once || !userProperties_.contains(k)) {
                    userProperties_[k] = v;
                }
            }
            return {};
        };
    };
    ev.methods["user_set"] = {"s", R::Void, property(false, false)};
    // With level 3 stored, setting level 5 once keeps 3, while user_set would replace it.
    ev.methods["user_setOnce"] = {"s", R::Void, property(true, false)};
    ev.methods["user_append"] = {"s", R::Void, property(false, true)};
    ev.methods["user_add"] = {"sf", R::Void, none([this](const JavaArgs& a) {
                                  auto& slot = userProperties_[Text(a, 0)];
                                  // A missing or non-numeric property counts as 0, so adding 2.5
                                  // to a text leaves 2.5. The sum is stored as a double, even if
                                  // an integer was there before.
                                  double now = slot.is_number() ? slot.get<double>() : 0.0;
                                  slot = now + static_cast<double>(std::get<float>(a[1]));
                              })};
    // Returns text, so the caller has to ask for a string; asking for no result is refused as an
    // unknown method. Keys that are not stored are skipped silently.
    ev.methods["user_unset"] = {"s*", R::String, [this](const JavaArgs& a) -> JavaResult {
                                    for (const auto& k : a) userProperties_.erase(std::get<std::string>(k));
                                    return std::string("ok");
                                }};

    // --- NativeAdditionalHelper -----------------------------------------------------------
    classes_[ADDITIONAL_HELPER].methods["SetUserId"] = {"s", R::Void,
                                                        none([this](const JavaArgs& a) { userId_ = Text(a, 0); })};

    // --- LoginMgr.INSTANCE: sign-in through outside providers -----------------------------
    auto& login = classes_[LOGIN_MGR];
    login.hasInstance = true;
    login.methods["DoInit"] = {"s", R::Void, none([this](const JavaArgs& a) {
                                   loginReady_ = true;
                                   // A second DoInit replaces the list of enabled types instead of
                                   // adding to it. Tokens already given out stay, so those types
                                   // remain signed in.
                                   loginTypes_.clear();
                                   OrderedJson cfg = TryParseJsonText<OrderedJson>(Text(a, 0)).value_or(nullptr);
                                   if (cfg.is_object() && cfg.contains("loginTypeList") && cfg["loginTypeList"].is_array())
                                       for (auto& t : cfg["loginTypeList"])
                                           if (auto type = NumberAs<int>(t, false)) loginTypes_.insert(*type);
                               })};
    login.methods["DoLogin"] = {"i", R::Void, none([this](const JavaArgs& a) {
                                    int type = Int(a, 0);
                                    // The order decides the error: before DoInit every type gets
                                    // code 1, afterwards a type missing from loginTypeList gets
                                    // code 2.
                                    if (!loginReady_) return LoginAnswer(type, false, "", 1, "login not initialised");
                                    if (!loginTypes_.count(type))
                                        return LoginAnswer(type, false, "", 2, "login type not enabled");
                                    // The counter makes each sign-in's token differ in its input,
                                    // even for the same type. Reset sets it back to 0, so the same
                                    // sequence of sign-ins then gives the same tokens again on one
                                    // machine.
                                    std::string token = "sim-" + Hex64(Fnv1a(DeviceId() + ":" + std::to_string(type) +
                                                                             ":" + std::to_string(++tokenCounter_)));
                                    tokens_[type] = token;
                                    LoginAnswer(type, true, token, 0, "");
                                })};
    // A sign-out is reported as a login message with the outcome flag down and no token.
    login.methods["DoLogout"] = {"i", R::Void, none([this](const JavaArgs& a) {
                                     int type = Int(a, 0);
                                     // Signing out a type that was not signed in is harmless to
                                     // the map and is answered all the same.
                                     tokens_.erase(type);
                                     LoginAnswer(type, false, "", 0, "");
                                 })};
    login.methods["IsLogin"] = {"i", R::Bool, [this](const JavaArgs& a) -> JavaResult { return tokens_.count(Int(a, 0)) > 0; }};
    // Guards the getters: a type that is not signed in gets empty text and value is not called.
    // GetAssetToken depends on this, since tokens_[t] on a missing type would insert an entry and
    // make IsLogin report true.
    auto signedIn = [this](std::function<std::string(int)> value) {
        return [this, value](const JavaArgs& a) -> JavaResult {
            int type = Int(a, 0);
            return tokens_.count(type) ? value(type) : std::string();
        };
    };
    login.methods["GetAssetToken"] = {"i", R::String, signedIn([this](int t) { return tokens_[t]; })};
    login.methods["GetUserId"] = {"i", R::String,
                                  signedIn([](int t) { return "sim-user-" + std::to_string(t) + "-" + DeviceId(); })};
    login.methods["GetUserName"] = {"i", R::String, signedIn([](int) { return std::string("Simulated Player"); })};
    login.methods["GetPhotoUrl"] = {"i", R::String, signedIn([](int) { return std::string(); })};

    // --- NativeToolMgr.INSTANCE: device services ------------------------------------------
    auto& tool = classes_[TOOL_MGR];
    tool.hasInstance = true;
    tool.methods["IsNotchScreen"] = {"", R::Bool, [](const JavaArgs&) -> JavaResult { return false; }};
    tool.methods["DoKillApp"] = {"", R::Void, [](const JavaArgs&) -> JavaResult {
                                     Application::Quit(0);
                                     return {};
                                 }};
    tool.methods["GetDevicesId"] = {"", R::String, [](const JavaArgs&) -> JavaResult { return DeviceId(); }};
}

// Only looks the class up; unlike Invoke it leaves no entry in calls_.
void SimulatedNativeSdk::CheckClass(const std::string& className, bool instanceField) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(className);
    if (it == classes_.end()) throw JavaException("java.lang.ClassNotFoundException: " + className);
    if (instanceField && !it->second.hasInstance)
        throw JavaException("java.lang.NoSuchFieldError: no static field INSTANCE in class " + className);
}

// Checks class, instance field and signature in that order, throwing JavaException at the first
// that fails, and then runs the handler. The handler's state change and its queued messages happen
// under one hold of mutex_, so another thread sees both or neither.
JavaResult SimulatedNativeSdk::Invoke(const JavaCall& call, JavaReturn expected) {
    JavaResult result;
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        // Has to come before the handler runs; done later, it would also throw away the answers
        // this call is about to queue.
        DropAnswersOfAGoneEngine();
        // Recorded before the checks, so a refused call is kept too, with taken still false.
        calls_.push_back({Engine::HasCurrent() ? Engine::Current().frameCount : 0, call, false});
        auto cls = classes_.find(call.className);
        if (cls == classes_.end()) throw JavaException("java.lang.ClassNotFoundException: " + call.className);
        if (call.onInstance && !cls->second.hasInstance)
            throw JavaException("java.lang.NoSuchFieldError: no static field INSTANCE in class " + call.className);
        auto m = cls->second.methods.find(call.method);
        if (m == cls->second.methods.end() || m->second.ret != expected || !Matches(m->second.params, call.args))
            throw JavaException("java.lang.NoSuchMethodError: no " + std::string(call.onInstance ? "" : "static ") +
                                "method " + call.method + JavaSignature(call.args, expected) + " in class " +
                                call.className);
        calls_.back().taken = true;
        // Handlers only add to pending_, so a larger size afterwards means this call queued an
        // answer and a pump is needed.
        size_t before = pending_.size();
        result = m->second.run(call.args);
        queued = pending_.size() > before;
    }
    // Done after the lock is released, so creating the game object runs no engine code under
    // mutex_.
    if (queued) EnsurePump();
    return result;
}

// Takes no lock of its own: Send and the handlers run by Invoke already hold mutex_. A message
// queued in frame 10 is due in frame 11, so it is not delivered in the frame of the call; with no
// engine the frame counts as 0 and the message is due in frame 1.
void SimulatedNativeSdk::Queue(std::string message) {
    int frame = Engine::HasCurrent() ? Engine::Current().frameCount : 0;
    pending_.push_back({frame + 1, std::move(message)});
}

// Puts a ready-made message in the same queue as the handlers' answers, so it keeps its place
// among them and also waits for the next frame.
void SimulatedNativeSdk::Send(std::string message) {
    {
        std::lock_guard lock(mutex_);
        DropAnswersOfAGoneEngine();
        Queue(std::move(message));
    }
    EnsurePump();
}

void SimulatedNativeSdk::EnsurePump() {
    // Without an engine the messages simply stay in pending_; a later call that queues something
    // while an engine is there creates the pump that delivers them.
    if (!Engine::HasCurrent() || pump_) return;
    auto* go = GameObject::Create("NativeSdkSimulator");
    auto* pump = go->AddComponent<SimulatedSdkPump>();
    // Empty if this object is not owned by a shared_ptr, in which case the pump would never
    // deliver anything.
    pump->sdk = weak_from_this();
    // Keeps the pump through scene changes, so answers queued before a change still arrive after
    // it.
    Object::DontDestroyOnLoad(go);
    pump_ = pump;
}

// Expects mutex_ to be held by the caller, as Invoke and Send do.
void SimulatedNativeSdk::DropAnswersOfAGoneEngine() {
    // The pump dies with its engine; what it had still to deliver was meant for that engine.
    // A new engine starts from a quiet device.
    if (pump_.destroyed()) {
        pending_.clear();
        // Clears the stale handle so that EnsurePump can create a pump in the next engine.
        pump_.reset();
    }
}

// Moves the due messages out under the lock and sends them after releasing it, because a receiver
// may well call back into Invoke. What it queues then is due a frame later and waits for the next
// round.
void SimulatedNativeSdk::DeliverDue(int frame) {
    std::vector<std::string> due;
    {
        std::lock_guard lock(mutex_);
        auto it = pending_.begin();
        while (it != pending_.end()) {
            // Also takes messages from earlier frames that have not been sent yet. Those not yet
            // due stay, and both groups keep their order.
            if (it->dueFrame <= frame) {
                due.push_back(std::move(it->text));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Without a receiver the engine's call-by-name warns and the answer is gone, as on a device.
    for (const auto& msg : due) Engine::Current().SendMessageTo(RECEIVER_OBJECT, RECEIVER_METHOD, msg);
}

// Marks the placement loaded or failed at once and queues the matching message. A failure set
// through SetLoadFailure is not used up: every load of that id fails until Reset.
void SimulatedNativeSdk::AdLoad(const char* adName, const std::string& id) {
    auto fail = loadFailures_.find(id);
    if (fail != loadFailures_.end()) {
        // A failed reload also drops an earlier successful load, so IsLoad turns false and a show
        // is refused.
        loaded_.erase(id);
        Queue(std::string("ZavAdMsg%") + adName + "%OnAdLoadFailed%" + id + "%" +
              ExtraText(OrderedJson{{"code", fail->second.first}, {"msg", fail->second.second}}));
        return;
    }
    loaded_.insert(id);
    Queue(std::string("ZavAdMsg%") + adName + "%OnAdLoaded%" + id);
}

// For a loaded rewarded ad with revenue set, the messages are OnAdShowed, OnAdImpression,
// onAdRevenuePained, OnAdRewarded, OnAdClosed, all due in the same frame. A null shown means the
// ad closes by itself; otherwise the id goes into that set and AdHide sends the closing message.
void SimulatedNativeSdk::AdShow(const char* adName, const std::string& id, bool rewarded, bool consumes,
                                std::set<std::string>* shown) {
    std::string head = std::string("ZavAdMsg%") + adName + "%";
    if (!loaded_.count(id)) {
        Queue(head + "OnAdShowFailed%" + id + "%" + ExtraText(OrderedJson{{"code", -1}, {"msg", kNotReady}}));
        return;
    }
    if (consumes) loaded_.erase(id);  // a rewarded video or an interstitial plays once per load
    Queue(head + "OnAdShowed%" + id);
    // At 0, the value after Reset, both the impression and the revenue message are left out.
    if (revenuePerShow_ > 0) {
        Queue(head + "OnAdImpression%" + id);
        Queue(head + "onAdRevenuePained%" + id + "%" + ExtraText(OrderedJson{{"revenue", revenuePerShow_}, {"unitId", id}}));
    }
    if (shown) {
        shown->insert(id);  // banners and native ads stay up until hidden
        return;
    }
    if (rewarded) Queue(head + "OnAdRewarded%" + id);
    Queue(head + "OnAdClosed%" + id);
}

void SimulatedNativeSdk::AdHide(const char* adName, const std::string& id, std::set<std::string>& shown) {
    // The set's erase gives 1 only for an ad that is up, so hiding twice, or hiding one never
    // shown, sends nothing. loaded_ is untouched, so a hidden banner can be shown again without a
    // new load.
    if (shown.erase(id)) Queue(std::string("ZavAdMsg%") + adName + "%OnAdClosed%" + id);
}

// Sends the same five members for success, refusal and sign-out. State is false for the last two,
// and errorCode tells them apart: 1 or 2 for a refused sign-in, 0 for a sign-out.
void SimulatedNativeSdk::LoginAnswer(int type, bool state, const std::string& token, int errorCode,
                                     const std::string& errorMsg) {
    OrderedJson msg{{"type", type}, {"state", state}, {"token", token}, {"errorCode", errorCode}, {"errorMsg", errorMsg}};
    Queue("ZavLoginMsg%" + ExtraText(msg));
}

// Returns a copy, as the other getters do, so the caller can read it without the lock while calls
// go on.
std::vector<SimulatedNativeSdk::CallRecord> SimulatedNativeSdk::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void SimulatedNativeSdk::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Gives the texts in queue order, without their due frames, and removes nothing.
std::vector<std::string> SimulatedNativeSdk::pendingMessages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& p : pending_) out.push_back(p.text);
    return out;
}

// An empty optional means SetAdConfig has not been called since the start or the last Reset, which
// differs from a call with empty text.
std::optional<std::string> SimulatedNativeSdk::adConfig() const {
    std::lock_guard lock(mutex_);
    return adConfig_;
}

std::optional<std::string> SimulatedNativeSdk::initConfig() const {
    std::lock_guard lock(mutex_);
    return initConfig_;
}

std::string SimulatedNativeSdk::userId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

nlohmann::ordered_json SimulatedNativeSdk::userProperties() const {
    std::lock_guard lock(mutex_);
    return userProperties_;
}

// Takes effect at the next load of this placement; one already loaded can still be shown. Setting
// it again replaces the code and text.
void SimulatedNativeSdk::SetLoadFailure(const std::string& placementId, int code, const std::string& msg) {
    std::lock_guard lock(mutex_);
    loadFailures_[placementId] = {code, msg};
}

void SimulatedNativeSdk::SetRevenuePerShow(double revenue) {
    std::lock_guard lock(mutex_);
    revenuePerShow_ = revenue;
}

// Clears the recorded, scripted and simulated state, including undelivered answers. The method
// table stays, and so does pump_: its game object is still alive, and forgetting it would make
// EnsurePump create a second one.
void SimulatedNativeSdk::Reset() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    pending_.clear();
    adConfig_.reset();
    initConfig_.reset();
    loaded_.clear();
    bannersShown_.clear();
    nativesShown_.clear();
    loadFailures_.clear();
    revenuePerShow_ = 0;
    userId_.clear();
    userProperties_ = OrderedJson::object();
    loginReady_ = false;
    loginTypes_.clear();
    tokens_.clear();
    tokenCounter_ = 0;
}

}  // namespace engine
