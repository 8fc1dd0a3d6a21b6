#pragma once
// The awaiter behind `co_await expr`: the member or free operator co_await, else the expression
// itself. Used by promises that wrap every wait of their coroutine (routines, tasks).
#include <utility>

namespace engine::detail {

template <class A>
decltype(auto) AwaiterOf(A&& a) {
    if constexpr (requires { std::forward<A>(a).operator co_await(); }) {
        return std::forward<A>(a).operator co_await();
    } else if constexpr (requires { operator co_await(std::forward<A>(a)); }) {
        return operator co_await(std::forward<A>(a));
    } else {
        return std::forward<A>(a);
    }
}

}  // namespace engine::detail
