#pragma once
// Analytics parameters: a map from text keys to values of any kind, kept in insertion order
// (the order in which the JSON object's members are written).
#include <cstdint>
#include <string>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace ZavSDK::Scripts::Event {

// A value that has no JSON form (a script function, a native object): a map holding one
// cannot be serialised. `kind` names what it was, for the error.
struct UnserialisableValue {
    std::string kind;
};

// One parameter value. The exact numeric type is kept, as the map's reader may rely on it
// (a frame rate is sent as a 16-bit integer).
class EventValue {
public:
    using Variant = std::variant<std::nullptr_t, bool, int16_t, int32_t, int64_t, float, double, std::string,
                                 nlohmann::ordered_json, UnserialisableValue>;

    EventValue() : v_(nullptr) {}
    EventValue(std::nullptr_t) : v_(nullptr) {}
    EventValue(bool b) : v_(b) {}
    EventValue(int16_t i) : v_(i) {}
    EventValue(int32_t i) : v_(i) {}
    EventValue(int64_t i) : v_(i) {}
    EventValue(float f) : v_(f) {}
    EventValue(double d) : v_(d) {}
    EventValue(std::string s) : v_(std::move(s)) {}
    EventValue(const char* s) : v_(std::string(s ? s : "")) {}
    EventValue(nlohmann::ordered_json j) : v_(std::move(j)) {}
    EventValue(UnserialisableValue u) : v_(std::move(u)) {}

    const Variant& value() const { return v_; }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }
    template <class T>
    const T& as() const {
        return std::get<T>(v_);
    }
    bool operator==(const EventValue& o) const;

    // The value as the SDK log shows it: texts as they are, booleans True/False, numbers in
    // their shortest exact form, JSON as JSON, null as empty text.
    std::string ToText() const;
    // The value's JSON; throws for an UnserialisableValue.
    nlohmann::ordered_json ToJson() const;

private:
    Variant v_;
};

// The parameter map: entries in the order they were first set.
class EventParamMap {
public:
    using Entry = std::pair<std::string, EventValue>;
    EventParamMap() = default;
    EventParamMap(std::initializer_list<Entry> entries);

    // Adds the entry at the end, or replaces the value of an existing key where it stands.
    void Set(const std::string& key, EventValue value);
    const EventValue* Find(const std::string& key) const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    bool operator==(const EventParamMap& o) const { return entries_ == o.entries_; }

private:
    std::vector<Entry> entries_;
};

// JSON of a value or a map (one member per entry, in order); throws for an
// UnserialisableValue.
void to_json(nlohmann::ordered_json& j, const EventValue& v);
void to_json(nlohmann::json& j, const EventValue& v);
void to_json(nlohmann::ordered_json& j, const EventParamMap& map);

}  // namespace ZavSDK::Scripts::Event
