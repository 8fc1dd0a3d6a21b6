#pragma once
// A hierarchy in the template form (SceneLoader::Capture), for comparing a copy with what it was
// copied from or with what a template file builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"

namespace vtest {

// The template form, and the objects outside the hierarchy that it refers to, in order.
struct Written {
    engine::Json json;
    std::vector<engine::Object*> outside;
};

inline Written WriteOut(const engine::GameObject& go) {
    std::vector<engine::Ref<engine::Object>> refs;
    Written w;
    w.json = engine::SceneLoader::Capture(go, refs);
    for (auto& r : refs) w.outside.push_back(r.get());
    return w;
}

// Equal JSON, numbers up to float rounding: a copied rotation is normalised as a written one
// reads back, which may move its last bit.
inline bool SameJson(const engine::Json& a, const engine::Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) return std::equal(a.begin(), a.end(), b.begin(), SameJson);
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameJson(*it, b[it.key()])) return false;
        return true;
    }
    return a == b;
}

inline ::testing::AssertionResult Same(const Written& got, const Written& want) {
    if (SameJson(got.json, want.json) && got.outside == want.outside) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.json.dump(1) << "\nwant " << want.json.dump(1)
                                         << "\nobjects outside: " << got.outside.size() << " and " << want.outside.size();
}

}  // namespace vtest
