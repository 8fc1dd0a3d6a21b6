#pragma once
// Emptiness tests used throughout the SDK layer: "absent" (a null pointer or an empty optional)
// and "empty" count the same.
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace ZavSDK::Scripts::Utils {

class CommonUtils {
public:
    static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
    static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }

    // Collections: lists, arrays of texts, maps, sets.
    template <class C>
        requires requires(const C& c) { c.empty(); }
    static bool IsNullOrEmpty(const C& collection) {
        return collection.empty();
    }
    // An absent value, or one that is itself empty.
    template <class T>
    static bool IsNullOrEmpty(const std::optional<T>& value) {
        return !value || IsNullOrEmpty(*value);
    }
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    static bool IsNullOrEmpty(const T* value) {
        return value == nullptr || IsNullOrEmpty(*value);
    }
};

}  // namespace ZavSDK::Scripts::Utils
