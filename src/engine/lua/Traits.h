#pragma once
// Type classification shared by the conversions.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine::lua {

// ---- type classification --------------------------------------------------------------------
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
// Only std::string keys match, with any comparator or allocator; std::map<int, V> stays false.
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSmartPtr : std::false_type {};
template <class T>
struct IsSmartPtr<std::shared_ptr<T>> : std::true_type {};
// The deleter is a parameter too, so a unique_ptr with a custom deleter still matches.
template <class T, class D>
struct IsSmartPtr<std::unique_ptr<T, D>> : std::true_type {};

// A handle to an engine object other than Ref (an asset reference): get() gives the object, and
// one is made from the object's pointer.
template <class H, class = void>
struct IsObjectHandle : std::false_type {};
template <class H>
struct IsObjectHandle<H, std::void_t<decltype(std::declval<const H&>().get())>> {
    using P = decltype(std::declval<const H&>().get());
    static constexpr bool value = std::is_class_v<H> && !IsRef<H>::value && !IsSmartPtr<H>::value &&
                                  std::is_pointer_v<P> && std::is_base_of_v<Object, std::remove_pointer_t<P>> &&
                                  std::is_constructible_v<H, P>;
};

// A class that is not an engine object but carries its lifetime (engine/core/LifeToken.h).
template <class T, class = void>
struct HasLifeToken : std::false_type {};
template <class T>
struct HasLifeToken<T, std::void_t<decltype(std::declval<const T&>().lifeToken.life())>> : std::true_type {};

}  // namespace engine::lua
