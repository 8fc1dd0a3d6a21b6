/*
 * Looks up members of a stored JSON object and returns them as checked integers, text or
 * collections, throwing std::runtime_error otherwise. The where argument is the path of the place
 * being read, and the keyed readers extend it with their key, so a message points at the exact
 * spot. The keyed readers go through Member, so an absent key fails and never gives a default.
 */
#pragma once
// Strict readers for the player data's stored text: a value of another type than the field's
// fails with a message naming the place, rather than being converted (7.5 is no count).
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace FPS::Scripts::Data::Stored {

using Json = nlohmann::ordered_json;

inline const Json& Member(const Json& object, const char* key, const std::string& where) {
    if (!object.is_object()) throw std::runtime_error(where + " is not an object");
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error(where + " has no \"" + key + "\"");
    return *it;
}

template <class N = int32_t>
N Integer(const Json& value, const std::string& where) {
    if (!value.is_number_integer()) throw std::runtime_error(where + " is not an integer: " + value.dump());
    // Unsigned values are compared as uint64_t first: read as int64_t, 18446744073709551615 would
    // turn into -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<N>::max())) throw std::runtime_error(where + " is out of range");
        return static_cast<N>(u);
    }
    auto i = value.get<int64_t>();
    if (i < std::numeric_limits<N>::min() || i > std::numeric_limits<N>::max())
        throw std::runtime_error(where + " is out of range");
    return static_cast<N>(i);
}

template <class N = int32_t>
N Integer(const Json& object, const char* key, const std::string& where) {
    return Integer<N>(Member(object, key, where), where + "." + key);
}

// An object key that holds an integer ("1").
inline int32_t IntegerKey(const std::string& key, const std::string& where) {
    int32_t n = 0;
    auto r = std::from_chars(key.data(), key.data() + key.size(), n);
    // from_chars stops at the first character that does not fit, so "12a" gives 12 with ptr at the
    // "a"; requiring ptr at the end rejects it. A leading "+" or blank fails too.
    if (key.empty() || r.ec != std::errc() || r.ptr != key.data() + key.size())
        throw std::runtime_error(where + " has the key \"" + key + "\", which is not an integer");
    return n;
}

inline std::string Text(const Json& object, const char* key, const std::string& where) {
    const Json& value = Member(object, key, where);
    if (!value.is_string()) throw std::runtime_error(where + "." + key + " is not a string: " + value.dump());
    return value.get<std::string>();
}

inline const Json& Collection(const Json& object, const char* key, bool array, const std::string& where) {
    const Json& value = Member(object, key, where);
    // Only the kind is checked: an empty array or object passes.
    if (array ? !value.is_array() : !value.is_object())
        throw std::runtime_error(where + "." + key + " is not " + (array ? "an array" : "an object"));
    return value;
}

}  // namespace FPS::Scripts::Data::Stored
