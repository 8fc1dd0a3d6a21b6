#pragma once
// Strict reading of the animation content files (.anim clips, .controller controllers): every
// key is known, every value has its type, and an error names the file and the path of the
// value inside it ("states[2] 'Walk' transitions[0] 'to': no state named 'Wlak'").
#include <initializer_list>
#include <string>

#include "engine/core/Fields.h"

namespace engine::anim_content {

class Node {
public:
    Node(const Json& j, ReadContext& ctx, std::string where) : j_(j), ctx_(ctx), where_(std::move(where)) {}

    const Json& json() const { return j_; }
    const std::string& where() const { return where_; }
    [[noreturn]] void Fail(const std::string& problem) const {
        ctx_.where = where_;
        ctx_.Fail(problem);
    }
    // Fails unless the value is an object whose keys are all among `keys`.
    void ExpectObject(std::initializer_list<const char*> keys) const;
    bool Has(const char* key) const { return j_.is_object() && j_.contains(key) && !j_[key].is_null(); }
    // The value at `key` as T; false (and `out` untouched) when the key is absent or null.
    template <class T>
    bool Read(const char* key, T& out) const {
        if (!Has(key)) return false;
        ctx_.where = Join(key);
        FieldCodec<T>::Read(j_[key], out, ctx_);
        return true;
    }
    template <class T>
    void Require(const char* key, T& out) const {
        if (!Read(key, out)) Fail(std::string("needs \"") + key + "\"");
    }
    Node Child(const char* key) const { return Node(j_[key], ctx_, Join(key)); }
    // The list at `key` (an absent key is an empty list).
    size_t ListSize(const char* key) const;
    Node Item(const char* key, size_t i, const std::string& label = "") const;

private:
    std::string Join(const char* key) const { return where_.empty() ? std::string("'") + key + "'" : where_ + " '" + key + "'"; }

    const Json& j_;
    ReadContext& ctx_;
    std::string where_;
};

}  // namespace engine::anim_content
