/*
 * Keeps a shader name, a keyword set and separate tables of colours, floats, vectors and textures
 * keyed by property name. Getters never insert: a missing name gives a default value or null, so
 * HasProperty is what tells an unset property from one that holds the default.
 */
#include "engine/resources/Material.h"

namespace engine {

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {}

// The base starts fresh and only the name is carried over from it; later changes to one material's
// tables do not reach the other.
Material::Material(const Material& source)
    : Asset(), shader_(source.shader_), keywords_(source.keywords_), colors_(source.colors_), floats_(source.floats_),
      vectors_(source.vectors_), textures_(source.textures_) {
    set_name(source.name());
}

void Material::set_shaderKeywords(std::vector<std::string> keywords) {
    // Replaces the whole set; duplicates collapse and the given order is lost.
    keywords_ = std::set<std::string>(keywords.begin(), keywords.end());
}

bool Material::HasProperty(const std::string& name) const {
    return colors_.count(name) || floats_.count(name) || vectors_.count(name) || textures_.count(name);
}

Color Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto it = vectors_.find(name);
    if (it != vectors_.end()) return it->second;
    // A colour property read as a vector, as shaders see them.
    auto c = colors_.find(name);
    return c == colors_.end() ? Vector4() : Vector4(c->second.r, c->second.g, c->second.b, c->second.a);
}

Texture2D* Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

}  // namespace engine
