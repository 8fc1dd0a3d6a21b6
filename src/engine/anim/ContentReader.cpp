/*
 * Checks keys and lists and builds child nodes, extending the path at each step so that an error
 * can name the exact value.
 */
#include "engine/anim/ContentReader.h"

#include <algorithm>

namespace engine::anim_content {

void Node::ExpectObject(std::initializer_list<const char*> keys) const {
    if (!j_.is_object()) Fail("expected an object, got " + j_.dump());
    for (auto it = j_.begin(); it != j_.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            Fail("unknown key '" + it.key() + "'");
}

size_t Node::ListSize(const char* key) const {
    if (!Has(key)) return 0;
    // The temporary Node carries the key's path; Fail on this one would name only the parent.
    if (!j_[key].is_array()) Node(j_[key], ctx_, Join(key)).Fail("expected a list, got " + j_[key].dump());
    return j_[key].size();
}

// The index is not checked, so callers keep i below ListSize(key).
Node Node::Item(const char* key, size_t i, const std::string& label) const {
    std::string where = where_.empty() ? std::string(key) : where_ + " " + key;
    where += "[" + std::to_string(i) + "]";
    if (!label.empty()) where += " '" + label + "'";
    return Node(j_[key][i], ctx_, where);
}

}  // namespace engine::anim_content
