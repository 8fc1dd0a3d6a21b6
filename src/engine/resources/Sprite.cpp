/*
 * Builds sprites over a texture and gathers them in atlases. An atlas lists all its sprites as
 * Refs in one vector and keeps the ones it owns in a second, so lookups treat owned and packed
 * sprites alike.
 */
#include "engine/resources/Sprite.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    std::unique_ptr<Sprite> s(new Sprite());
    s->texture_ = Ref<Texture2D>(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    if (texture) s->set_name(texture->name());
    return s;
}

Sprite* SpriteAtlas::GetSprite(const std::string& name) const {
    // With duplicate names the first one added wins; empty references are skipped.
    for (auto& s : sprites_)
        if (s && s->name() == name) return s.get();
    return nullptr;
}

std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> out;
    out.reserve(sprites_.size());
    for (auto& s : sprites_)
        if (s) out.push_back(s.get());
    return out;
}

void SpriteAtlas::Add(std::unique_ptr<Sprite> sprite) {
    if (!sprite) return;
    // The reference is taken before the move, which leaves `sprite` null.
    sprites_.emplace_back(sprite.get());
    owned_.push_back(std::move(sprite));
}

void SpriteAtlas::AddPacked(Sprite* sprite) {
    if (sprite) sprites_.emplace_back(sprite);
}

}  // namespace engine
