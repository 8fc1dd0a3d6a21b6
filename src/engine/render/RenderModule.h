#pragma once

namespace engine {
namespace lua {
class Registry;
}

// Registers the rendering components (MeshFilter, MeshRenderer, SkinnedMeshRenderer, Camera,
// Light, Terrain, LensFlareEmitter) with the component registry, the mesh file format (.obj)
// with the asset database, and the script classes (render_lua.cpp) with the Lua binding layer.
// Call once at start-up; again is harmless.
void RegisterRenderModule();
void RegisterRenderLua(lua::Registry& r);

}  // namespace engine
