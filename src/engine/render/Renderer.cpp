/*
 * Keeps a renderer's material slots and swaps a shared material for a private copy the first time
 * it is asked for. The shared getters and setters work on the slots alone, while material() and
 * materials() go through OwnCopy, which looks in own_ to see whether a copy is still due. The
 * bounds methods give a world-space box, taken from the mesh where there is one.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderMath.h"

namespace engine {

Renderer::~Renderer() = default;

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }

void Renderer::set_sharedMaterial(Material* m) {
    if (materials_.empty())
        materials_.emplace_back(m);
    else
        materials_.front() = AssetRef<Material>(m);
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (auto& m : materials_) out.push_back(m.get());
    return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& list) {
    materials_.assign(list.begin(), list.end());
}

bool Renderer::IsOwn(const Material* m) const {
    return std::any_of(own_.begin(), own_.end(), [m](const Ref<Material>& r) { return r.get() == m; });
}

Material* Renderer::OwnCopy(size_t slot) {
    Material* shared = materials_[slot].get();
    // An empty slot stays null, and a material already listed as own comes back as it is, so
    // repeated reads never make a copy of a copy.
    if (!shared || IsOwn(shared)) return shared;
    auto copy = std::make_unique<Material>(*shared);
    copy->set_name(shared->name() + " (Instance)");
    Material* raw = copy.get();
    copies_.push_back(std::move(copy));
    own_.emplace_back(raw);
    // The slot now holds the copy, so sharedMaterial() returns it too from here on.
    materials_[slot] = AssetRef<Material>(raw);
    return raw;
}

Material* Renderer::material() { return materials_.empty() ? nullptr : OwnCopy(0); }

void Renderer::set_material(Material* m) {
    set_sharedMaterial(m);
    if (m && !IsOwn(m)) own_.emplace_back(m);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i) out.push_back(OwnCopy(i));
    return out;
}

void Renderer::set_materials(const std::vector<Material*>& list) {
    set_sharedMaterials(list);
    for (Material* m : list)
        if (m && !IsOwn(m)) own_.emplace_back(m);
}

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3()); }

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    // Without a filter or a mesh there is nothing to measure, so the base class gives a box at the
    // object's position.
    if (!mesh) return Renderer::bounds();
    return TransformBounds(mesh->bounds(), transform()->localToWorldMatrix());
}

}  // namespace engine
