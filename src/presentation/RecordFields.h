#pragma once
// Field codecs for plain records that declare their fields the way components do
// (`template <class V> void Fields(V& v)`), so a record nested in a component's field (a city's
// lightmap setting) is read, cloned and inspected from that one declaration. An optional record
// is `null` when absent.
#include <optional>
#include <type_traits>

#include "engine/core/Fields.h"

namespace engine {

template <class T>
struct RecordCodec {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object, got " + j.dump());
        // Read in place: references inside are resolved into `out` once the hierarchy exists.
        out = T{};
        FieldReader reader(j, ctx);
        out.Fields(reader);
        reader.CheckUnknown();
    }
    static Json Write(const T& record, WriteContext& ctx) {
        FieldWriter writer(ctx);
        const_cast<T&>(record).Fields(writer);
        return writer.out;
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        out.emplace();
        FieldCodec<T>::Read(j, *out, ctx);
    }
    static Json Write(const std::optional<T>& v, WriteContext& ctx) {
        return v ? FieldCodec<T>::Write(*v, ctx) : Json(nullptr);
    }
};

}  // namespace engine
