/*
 * Connects rendering to the engine's registries: component types by name, a decoder for mesh
 * files, and the Lua classes. It also adds a start-up hook that touches the render state of each
 * starting engine.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/lua/Registrations.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlareEmitter.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderState.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/resources/ContentFiles.h"

namespace engine {

void RegisterRenderModule() {
    // The render pass (cameras, GUI, gizmos, screenshots) runs in every engine from its first
    // frame, whether or not anything has touched the render state yet.
    Engine::AddStartupHook([](Engine&) { RenderState::Current(); });
    auto& registry = ComponentRegistry::Instance();
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<Terrain>("Terrain");
    registry.Register<LensFlareEmitter>("LensFlareEmitter");
    // The decoder turns a parse failure, which FromObj reports as null plus a reason, into a
    // ContentError that carries the file.
    AssetDatabase::RegisterFormat(".obj", Mesh::kTypeName, [](AssetDecodeContext& ctx) -> std::unique_ptr<Asset> {
        std::vector<uint8_t> bytes = ReadContentBytes(ctx.path, ctx.file);
        std::string error;
        // Building the string from the byte range keeps its full length, even if the file contains
        // zero bytes.
        auto mesh = Mesh::FromObj(std::string(bytes.begin(), bytes.end()), ctx.name, &error);
        if (!mesh) throw ContentError(ctx.file, error);
        return mesh;
    });
    // Only the function's address is handed over here; the binding layer supplies the Registry
    // argument.
    lua::AddRegistration("render", &RegisterRenderLua);
}

}  // namespace engine
