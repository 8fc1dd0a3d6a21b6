/*
 * Holds the conversions and comparisons behind typed analytics parameters. A map becomes JSON
 * entry by entry through EventValue::ToJson, and one value without a JSON form makes the whole
 * conversion throw; ToText is the route for logs and accepts every kind.
 */
#include "sdk/Event/EventParams.h"

#include <stdexcept>

#include "sdk/Utils/CompositeFormat.h"

namespace ZavSDK::Scripts::Event {

namespace {
// J is the ordered or the plain JSON type. A stored ordered tree is written out and parsed again
// to cross into J; in plain json its members then come out sorted by key, so {"b":1,"a":2} becomes
// {"a":2,"b":1}.
template <class J>
void Write(J& j, const EventValue& value) {
    std::visit(
        [&j](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, UnserialisableValue>)
                throw std::invalid_argument("a value of kind '" + v.kind + "' has no JSON form");
            else if constexpr (std::is_same_v<T, nlohmann::ordered_json>)
                j = J::parse(v.dump());
            else
                j = v;
        },
        value.value());
}
}  // namespace

nlohmann::ordered_json EventValue::ToJson() const {
    // A stored tree is copied directly, which keeps its member order and skips the text round trip
    // in Write.
    if (auto* tree = std::get_if<nlohmann::ordered_json>(&v_)) return *tree;
    nlohmann::ordered_json j;
    Write(j, *this);
    return j;
}

void to_json(nlohmann::ordered_json& j, const EventValue& v) { j = v.ToJson(); }

void to_json(nlohmann::json& j, const EventValue& v) { Write(j, v); }

void to_json(nlohmann::ordered_json& j, const EventParamMap& map) {
    // Built aside and moved in at the end: the library does not free a half-built value when
    // a converter throws out of its constructor.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Set keeps keys unique, so each entry adds one member. If ToJson throws here, j has not been
    // touched.
    for (const auto& [key, value] : map) out[key] = value.ToJson();
    j = std::move(out);
}

// Going through Set makes repeated keys collapse: {a,1}, {b,2}, {a,3} gives a=3, b=2, in that
// order.
EventParamMap::EventParamMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) Set(key, value);
}

void EventParamMap::Set(const std::string& key, EventValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

// Returns null for an unknown key. The pointer goes into the entry vector, so a later Set that
// adds a key can invalidate it.
const EventValue* EventParamMap::Find(const std::string& key) const {
    for (const auto& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool EventValue::operator==(const EventValue& o) const {
    // The stored type counts as well as the value: an int32_t 1 and an int64_t 1 are not equal.
    if (v_.index() != o.v_.index()) return false;
    if (auto* u = std::get_if<UnserialisableValue>(&v_)) return u->kind == std::get<UnserialisableValue>(o.v_).kind;
    return std::visit(
        [&o](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            // Already answered above by comparing kinds; this branch exists so the visitor
            // compiles for a type that has no equality operator.
            if constexpr (std::is_same_v<T, UnserialisableValue>) return false;
            else return a == std::get<T>(o.v_);
        },
        v_);
}

std::string EventValue::ToText() const {
    // The replace handler in the JSON case swaps invalid UTF-8 for a replacement character, where
    // the default would throw.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) return "";
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, nlohmann::ordered_json>)
                return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            else if constexpr (std::is_same_v<T, UnserialisableValue>) return v.kind;
            else return Utils::ToText(v);
        },
        v_);
}

}  // namespace ZavSDK::Scripts::Event
