#include "engine/render/MeshFilter.h"

namespace engine {

Mesh* MeshFilter::mesh() {
    Mesh* shared = mesh_.get();
    if (!shared || own_.get() == shared) return shared;
    auto copy = std::make_unique<Mesh>(*shared);
    copy->set_name(shared->name() + " Instance");
    own_ = Ref<Mesh>(copy.get());
    mesh_ = AssetRef<Mesh>(copy.get());
    copy_ = std::move(copy);  // an earlier copy goes: nothing refers to it through this filter
    return own_.get();
}

void MeshFilter::set_mesh(Mesh* m) {
    mesh_ = AssetRef<Mesh>(m);
    own_ = Ref<Mesh>(m);
}

}  // namespace engine
