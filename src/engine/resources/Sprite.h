#pragma once
// Sprites (a rectangle of a texture with a pivot) and sprite atlases (named sprites packed on
// shared textures).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class Sprite final : public Asset {
public:
    static constexpr const char* kTypeName = "Sprite";
    // `rect` in texture pixels (x, y from the bottom left); `pivot` as a fraction of the rect.
    static std::unique_ptr<Sprite> Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, Vector4 border = {});

    const char* assetTypeName() const override { return kTypeName; }
    Texture2D* texture() const { return texture_.get(); }
    Rect rect() const { return rect_; }
    // The pivot in pixels from the rect's bottom left corner.
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    Vector2 normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Left, bottom, right, top borders in pixels (nine-slice images).
    Vector4 border() const { return border_; }

private:
    Sprite() = default;
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

class SpriteAtlas final : public Asset {
public:
    static constexpr const char* kTypeName = "SpriteAtlas";
    explicit SpriteAtlas(std::string tag) : tag_(std::move(tag)) {}

    const char* assetTypeName() const override { return kTypeName; }
    const std::string& tag() const { return tag_; }
    int spriteCount() const { return static_cast<int>(GetSprites().size()); }
    // The sprite of that name, or null.
    Sprite* GetSprite(const std::string& name) const;
    // Every sprite, in the atlas's order.
    std::vector<Sprite*> GetSprites() const;
    // The atlas owns the sprite from now on.
    void Add(std::unique_ptr<Sprite> sprite);
    // A sprite owned elsewhere (packed from its own sprite or image file).
    void AddPacked(Sprite* sprite);

private:
    std::string tag_;
    std::vector<Ref<Sprite>> sprites_;
    std::vector<std::unique_ptr<Sprite>> owned_;
};

}  // namespace engine
