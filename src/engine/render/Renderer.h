#pragma once
// Renderers: what an object is drawn with. Materials are shared (a change to a shared material
// reaches every renderer that uses it) until a renderer's `material`/`materials` is read: that
// gives the renderer its own copy of each shared one, made on first access and kept while the
// renderer lives. Lightmap slots and bounds are what lighting code reads and sets.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Material.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    // The first shared material, and all of them in slot order.
    Material* sharedMaterial() const;
    void set_sharedMaterial(Material* m);
    std::vector<Material*> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Material*>& list);
    // This renderer's own materials: a shared one is copied ("<name> (Instance)") the first time
    // it is read here. Assigning makes the given materials this renderer's own as they are.
    Material* material();
    void set_material(Material* m);
    std::vector<Material*> materials();
    void set_materials(const std::vector<Material*>& list);
    int materialCount() const { return static_cast<int>(materials_.size()); }

    // The world-space box around what is drawn.
    virtual Bounds bounds() const;

    // Index into the scene's lightmaps (-1: not lightmapped) and the scale (x, y) and offset
    // (z, w) of this renderer's part of that lightmap.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    template <class V>
    void Fields(V& v) {
        v("materials", materials_);
        v("lightmapIndex", lightmapIndex);
        v("lightmapScaleOffset", lightmapScaleOffset);
        v("shadowCastingMode", shadowCastingMode);
        v("receiveShadows", receiveShadows);
    }

private:
    Material* OwnCopy(size_t slot);
    bool IsOwn(const Material* m) const;

    std::vector<AssetRef<Material>> materials_;
    // Copies this renderer made (freed with it) and materials assigned as its own.
    std::vector<std::unique_ptr<Material>> copies_;
    std::vector<Ref<Material>> own_;
};

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;
};

}  // namespace engine
