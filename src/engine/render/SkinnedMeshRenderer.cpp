/*
 * Picks the local box, the one that was set or else the mesh's, and carries it to world space with
 * the root bone's matrix, or this object's own when there is no root bone.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/render/RenderMath.h"

namespace engine {

Bounds SkinnedMeshRenderer::localBounds() const {
    if (hasLocalBounds_) return localBounds_;
    return mesh_ ? mesh_->bounds() : Bounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    Transform* frame = rootBone ? rootBone.get() : transform();
    return TransformBounds(localBounds(), frame->localToWorldMatrix());
}

}  // namespace engine
