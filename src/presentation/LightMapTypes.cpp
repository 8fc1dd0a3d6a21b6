/*
 * Turns a city's data asset from JSON into looks. FromJson checks the outer object and hands each
 * entry of Infos to ReadLook, which reads the fields through a LookReader. A missing or null field
 * takes a default, while a value of the wrong kind throws an error with the file, the look's index
 * and the key, so one bad look rejects the whole asset. TitleOf and Find then pick a look by its
 * title.
 */
#include "presentation/LightMapTypes.h"

#include <stdexcept>

#include "engine/resources/Resources.h"

namespace FPS::Scripts::Renderer {

namespace {

using engine::Json;

// Reads one look's values with errors that name the file and the place.
class LookReader {
public:
    // `file` is kept by reference and must outlive the reader; `where` is owned.
    LookReader(const std::string& file, std::string where) : file_(file), where_(std::move(where)) {}

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
        throw std::runtime_error(file_ + ": " + where_ + (key.empty() ? "" : " '" + key + "'") + ": " + problem);
    }
    // Treats an explicit null like a missing key. The pointer leads into `j` and is valid only as
    // long as `j` is.
    const Json* Find(const Json& j, const char* key) const {
        auto it = j.find(key);
        return it == j.end() || it->is_null() ? nullptr : &*it;
    }
    float Number(const Json& j, const char* key, float fallback) const {
        const Json* v = Find(j, key);
        if (!v) return fallback;
        if (!v->is_number()) Fail(key, "expected a number, got " + v->dump());
        return v->get<float>();
    }
    int Integer(const Json& j, const char* key, int fallback) const {
        const Json* v = Find(j, key);
        if (!v) return fallback;
        // A value such as 1.5 is refused rather than cut to 1.
        if (!v->is_number_integer()) Fail(key, "expected a whole number, got " + v->dump());
        return v->get<int>();
    }
    bool Flag(const Json& j, const char* key, bool fallback) const {
        const Json* v = Find(j, key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(key, "expected true or false, got " + v->dump());
        return v->get<bool>();
    }
    std::string Text(const Json& j, const char* key) const {
        const Json* v = Find(j, key);
        if (!v) return {};
        if (!v->is_string()) Fail(key, "expected text, got " + v->dump());
        return v->get<std::string>();
    }
    engine::Color ColorOf(const Json& j, const char* key, engine::Color fallback) const {
        const Json* v = Find(j, key);
        if (!v) return fallback;
        if (!v->is_array() || v->size() < 3 || v->size() > 4) Fail(key, "expected [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so [0.5, 0.5, 0.5] gives an opaque colour; a fourth number replaces
        // it.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) Fail(key, "expected numbers, got " + v->dump());
            c[i] = (*v)[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    engine::Vector4 Vector4Of(const Json& j, const char* key, engine::Vector4 fallback) const {
        const Json* v = Find(j, key);
        if (!v) return fallback;
        if (!v->is_array() || v->size() != 4) Fail(key, "expected [x, y, z, w]");
        float c[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!(*v)[i].is_number()) Fail(key, "expected numbers, got " + v->dump());
            c[i] = (*v)[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    template <class T>
    engine::Ref<T> Resource(const Json* v, const std::string& key) const {
        // No path gives an empty reference, but a path that loads nothing is an error below.
        if (!v || v->is_null()) return {};
        if (!v->is_string()) Fail(key, "expected a built-in resource path, got " + v->dump());
        T* asset = engine::Resources::Load<T>(v->get<std::string>());
        if (!asset) Fail(key, "no " + std::string(engine::TypeName<T>::value) + " at '" + v->get<std::string>() + "'");
        return engine::Ref<T>(asset);
    }
    std::vector<engine::Ref<engine::Texture2D>> Textures(const Json& j, const char* key) const {
        std::vector<engine::Ref<engine::Texture2D>> out;
        const Json* v = Find(j, key);
        if (!v) return out;
        if (!v->is_array()) Fail(key, "expected a list of texture paths");
        // A null entry keeps its place as an empty reference, so index i still means the same
        // lightmap in the colour, directional and shadow-mask lists. Errors name the entry, as in
        // "ShadowMask[1]".
        for (size_t i = 0; i < v->size(); ++i)
            out.push_back(Resource<engine::Texture2D>(&(*v)[i], std::string(key) + "[" + std::to_string(i) + "]"));
        return out;
    }
    RendererInfo Slot(const Json& j, const std::string& key) const {
        if (!j.is_object()) Fail(key, "expected {\"LightmapIndex\", \"LightmapOffsetScale\"}");
        RendererInfo info;
        // The defaults stand for no lightmap (-1) and for a scale of 1 with no offset.
        info.LightmapIndex = Integer(j, "LightmapIndex", -1);
        info.LightmapOffsetScale = Vector4Of(j, "LightmapOffsetScale", {1, 1, 0, 0});
        return info;
    }

private:
    const std::string& file_;
    std::string where_;
};

LightMapInfo ReadLook(const Json& j, size_t index, const std::string& file) {
    LookReader r(file, "Infos[" + std::to_string(index) + "]");
    if (!j.is_object()) r.Fail("", "a look is an object");
    LightMapInfo look;
    look.Title = r.Text(j, "Title");
    look.Skybox = r.Resource<engine::Material>(r.Find(j, "Skybox"), "Skybox");
    look.Mode = static_cast<engine::LightmapsMode>(r.Integer(j, "Mode", 1));
    look.Probes = r.Resource<engine::LightProbes>(r.Find(j, "Probes"), "Probes");
    // Colours that are absent keep the values a new LightMapInfo starts with.
    look.AmbientColor = r.ColorOf(j, "AmbientColor", look.AmbientColor);
    look.AmbientMode = static_cast<engine::AmbientMode>(r.Integer(j, "AmbientMode", 0));
    look.SkyColor = r.ColorOf(j, "SkyColor", look.SkyColor);
    look.EquatorColor = r.ColorOf(j, "EquatorColor", look.EquatorColor);
    look.GroundColor = r.ColorOf(j, "GroundColor", look.GroundColor);
    look.UseFog = r.Flag(j, "UseFog", false);
    look.FogColor = r.ColorOf(j, "FogColor", look.FogColor);
    int fogMode = r.Integer(j, "FogMode", 1);
    // Checked before the cast, so 0 or 4 is reported instead of becoming an undefined fog mode; an
    // absent key gives 1, linear.
    if (fogMode < 1 || fogMode > 3) r.Fail("FogMode", "expected 1 (linear), 2 or 3, got " + std::to_string(fogMode));
    look.FogMode = static_cast<engine::FogMode>(fogMode);
    look.FogDensity = r.Number(j, "FogDensity", 0);
    look.LinearFogStartDistance = r.Number(j, "LinearFogStartDistance", 0);
    look.LinearFogEndDistance = r.Number(j, "LinearFogEndDistance", 300);
    look.LightmapsColor = r.Textures(j, "LightmapsColor");
    look.LightmapsDir = r.Textures(j, "LightmapsDir");
    look.ShadowMask = r.Textures(j, "ShadowMask");
    if (const Json* t = r.Find(j, "TerrainRendererInfo")) look.TerrainRendererInfo = r.Slot(*t, "TerrainRendererInfo");
    if (const Json* list = r.Find(j, "RendererInfos")) {
        if (!list->is_array()) r.Fail("RendererInfos", "expected a list of slots");
        look.RendererInfos.reserve(list->size());
        // The order in the file is kept, because ApplyConfig matches slots to renderers by
        // position.
        for (size_t i = 0; i < list->size(); ++i)
            look.RendererInfos.push_back(r.Slot((*list)[i], "RendererInfos[" + std::to_string(i) + "]"));
    }
    return look;
}

}  // namespace

// These words must equal the looks' Title texts exactly, as Find compares them letter by letter.
std::string TitleOf(int timeType) {
    switch (timeType) {
        case 0: return "Day";
        case 1: return "Dusk";
        case 2: return "Night";
        default: return "";
    }
}

std::string LightMapDataObj::PathOf(const std::string& cityName) { return "CitiesData/" + cityName + "_lightMapData"; }

// CityName is optional and ignored when it is not text. Infos is required but may be empty, in
// which case Find returns null for each title.
LightMapDataObj LightMapDataObj::FromJson(const Json& data, const std::string& file) {
    if (!data.is_object()) throw std::runtime_error(file + ": a LightMapDataObj is {\"CityName\", \"Infos\"}");
    LightMapDataObj obj;
    if (auto it = data.find("CityName"); it != data.end() && it->is_string()) obj.CityName = it->get<std::string>();
    auto infos = data.find("Infos");
    if (infos == data.end() || !infos->is_array()) throw std::runtime_error(file + ": 'Infos' must be a list of looks");
    for (size_t i = 0; i < infos->size(); ++i) obj.Infos.push_back(ReadLook((*infos)[i], i, file));
    return obj;
}

// With duplicate titles the first look wins. The pointer leads into Infos, so it is valid only
// while this object lives and the list is unchanged.
const LightMapInfo* LightMapDataObj::Find(const std::string& title) const {
    for (const auto& info : Infos)
        if (info.Title == title) return &info;
    return nullptr;
}

}  // namespace FPS::Scripts::Renderer
