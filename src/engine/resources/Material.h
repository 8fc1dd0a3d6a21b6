#pragma once
// A material as state: its shader's name, the enabled shader keywords, and named colour, float,
// vector and texture properties ("_Color", "_MainTex"). Renderers read it; nothing is drawn.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class Material final : public Asset {
public:
    static constexpr const char* kTypeName = "Material";
    explicit Material(std::string shaderName = "Standard");
    // A copy of another material's shader, keywords and properties (new Material(source)).
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    const char* assetTypeName() const override { return kTypeName; }
    const std::string& shaderName() const { return shader_; }
    void set_shaderName(std::string s) { shader_ = std::move(s); }

    // Keywords.
    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
    const std::set<std::string>& shaderKeywords() const { return keywords_; }
    void set_shaderKeywords(std::vector<std::string> keywords);

    // Properties. A missing property reads as its type's default (black, 0, null).
    bool HasProperty(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 v) { vectors_[name] = v; }
    Texture2D* GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, Texture2D* texture) { textures_[name] = Ref<Texture2D>(texture); }

    // "_Color" and "_MainTex", the properties the engine's standard shaders use.
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }
    Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(Texture2D* t) { SetTexture("_MainTex", t); }

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Vector4>& vectors() const { return vectors_; }
    const std::map<std::string, Ref<Texture2D>>& textures() const { return textures_; }

private:
    std::string shader_;
    std::set<std::string> keywords_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Ref<Texture2D>> textures_;
};

}  // namespace engine
