/*
 * Checks and converts JSON values for component fields: number lists, colours and the names of the
 * fields themselves. Bad input ends in ReadContext::Fail, which throws, so code after a failed
 * check can rely on the value.
 */
#include "engine/core/Fields.h"

#include <algorithm>

#include "engine/core/ContentError.h"
#include "engine/core/JsonNumbers.h"

namespace engine {

void ReadContext::Fail(const std::string& problem) const {
    throw ContentError(file, where.empty() ? problem : where + ": " + problem);
}

namespace detail {
std::vector<float> ReadFloats(const Json& j, size_t minCount, size_t maxCount, ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Fail("expected a list of " +
                 (minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " to " + std::to_string(maxCount)) +
                 " numbers, got " + j.dump());
    }
    std::vector<float> out;
    for (auto& e : j) {
        // Empty both for a non-number and for a number out of range, such as 1e300; is_number()
        // then picks the message.
        auto v = NumberAs<float>(e);
        if (!v) ctx.Fail((e.is_number() ? "a number does not fit a float: " : "expected numbers, got ") + j.dump());
        out.push_back(*v);
    }
    return out;
}
}  // namespace detail

void FieldCodec<Color>::Read(const Json& j, Color& c, ReadContext& ctx) {
    if (j.is_string()) {
        auto parsed = Color::ParseHtmlString(j.get<std::string>());
        if (!parsed) ctx.Fail("not a colour: " + j.dump());
        c = *parsed;
        return;
    }
    auto f = detail::ReadFloats(j, 3, 4, ctx);
    c = Color(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f);
}

// Call after every field is declared: seen_ grows with each declaration, and a name not yet
// declared would be reported as unknown.
void FieldReader::CheckUnknown() const {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end()) ctx_.Fail("unknown field '" + it.key() + "'");
    }
}

}  // namespace engine
