// Rendering state for scripts: meshes, renderers and their materials, cameras, lights, lightmaps,
// render settings, the lens-flare emitter, GL, screenshots, GUI events and gizmos.
#include "engine/lua/Binder.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Gizmos.h"
#include "engine/render/LensFlareEmitter.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/resources/RuntimeAssets.h"

namespace engine {

namespace {

using lua::Names;

// Vertices, normals, uv and bounds are read through lambdas without a declared return type, so C++
// deduces a plain value and hands over a copy even where the accessor returns a reference.
// Changing an element of a list that was read leaves the mesh as it was; the whole list has to go
// back through the setter.
void RegisterMeshes(lua::Registry& r) {
    // A mesh made by a script starts in a unique_ptr that is moved into RuntimeAssets::Adopt, so
    // ownership passes there and the script receives what Adopt returns. GetTriangles is wrapped
    // for the same copying reason. SetTriangles takes the list first and the submesh second, the
    // order its Names follow.
    r.Class<Mesh, Object>("Mesh")
        .Constructor([] { return RuntimeAssets::Adopt(std::make_unique<Mesh>()); })
        .Property("vertices", [](const Mesh& m) { return m.vertices(); }, &Mesh::set_vertices)
        .Property("normals", [](const Mesh& m) { return m.normals(); }, &Mesh::set_normals)
        .Property("uv", [](const Mesh& m) { return m.uv(); }, &Mesh::set_uv)
        .Property("triangles", &Mesh::triangles, &Mesh::set_triangles)
        .Property("vertexCount", &Mesh::vertexCount)
        .Property("subMeshCount", &Mesh::subMeshCount)
        .Property("bounds", [](const Mesh& m) { return m.bounds(); }, &Mesh::set_bounds)
        .Method("GetTriangles", [](const Mesh& m, int i) { return m.GetTriangles(i); }, Names{"submesh"})
        .Method("SetTriangles", &Mesh::SetTriangles, Names{"triangles", "submesh"})
        .Method("RecalculateBounds", &Mesh::RecalculateBounds)
        .Method("RecalculateNormals", &Mesh::RecalculateNormals)
        .Method("Clear", &Mesh::Clear);
    // sharedMesh and mesh keep separate getter and setter pairs, so the two can behave
    // differently; pointing one name at the other's accessors would lose that difference for
    // scripts.
    r.Class<MeshFilter, Component>("MeshFilter")
        .Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::set_sharedMesh)
        .Property("mesh", &MeshFilter::mesh, &MeshFilter::set_mesh);
}

// Registers Renderer before the two renderers that name it as their parent. What both have in
// common is listed once, on the parent, and the derived lists hold only what a type adds.
void RegisterRenderers(lua::Registry& r) {
    // Script names are paired with enumerators by hand, here and in the other enums below. A new
    // C++ enumerator stays without a script name until a pair is added, and a mistyped string
    // still compiles.
    r.Enum<ShadowCastingMode>("ShadowCastingMode", {{"Off", ShadowCastingMode::Off},
                                                    {"On", ShadowCastingMode::On},
                                                    {"TwoSided", ShadowCastingMode::TwoSided},
                                                    {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
    // Reading material or materials can change the renderer, since the first access makes its
    // copies; that is why those two lambdas take a non-const Renderer. A script that only inspects
    // should read sharedMaterial. The lambdas return by value, so a changed materials list must be
    // assigned back to reach the renderer.
    r.Class<Renderer, Behaviour>("Renderer")
        .Doc("Shared materials reach every renderer using them; material/materials copy them for this renderer on first access.")
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::set_sharedMaterials)
        .Property("material", [](Renderer& rd) { return rd.material(); }, &Renderer::set_material)
        .Property("materials", [](Renderer& rd) { return rd.materials(); }, &Renderer::set_materials)
        .Property("bounds", &Renderer::bounds)
        .Property("lightmapIndex", &Renderer::lightmapIndex)
        .Property("lightmapScaleOffset", &Renderer::lightmapScaleOffset)
        .Property("shadowCastingMode", &Renderer::shadowCastingMode)
        .Property("receiveShadows", &Renderer::receiveShadows);
    r.Class<MeshRenderer, Renderer>("MeshRenderer");
    // Fields() stands for the members a type lists in its own Fields template, as Terrain does in
    // its header. sharedMesh and localBounds are bound one by one so that assignments go through
    // their set_ functions.
    r.Class<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
        .Fields()
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::set_sharedMesh)
        .Property("localBounds", &SkinnedMeshRenderer::localBounds, &SkinnedMeshRenderer::set_localBounds);
}

void RegisterCamera(lua::Registry& r) {
    r.Enum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                  {"SolidColor", CameraClearFlags::SolidColor},
                                                  {"Depth", CameraClearFlags::Depth},
                                                  {"Nothing", CameraClearFlags::Nothing}});
    // The static entries belong to the type, not to one camera. The six point conversions cover
    // each ordered pair of world, viewport and screen space, and the two ray methods start from
    // viewport or screen space. They all name their argument position, so the method name alone
    // tells which space the value must be in.
    r.Class<Camera, Behaviour>("Camera")
        .Fields()
        .StaticProperty("main", &Camera::main)
        .StaticProperty("current", &Camera::current)
        .StaticProperty("allCameras", &Camera::allCameras)
        .StaticProperty("allCamerasCount", &Camera::allCamerasCount)
        .Property("rect", &Camera::rect, &Camera::set_rect)
        .Property("pixelRect", &Camera::pixelRect, &Camera::set_pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Property("aspect", &Camera::aspect, &Camera::set_aspect)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint, Names{"position"})
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint, Names{"position"})
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint, Names{"position"})
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint, Names{"position"})
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint, Names{"position"})
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint, Names{"position"})
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay, Names{"position"})
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay, Names{"position"});
}

void RegisterLights(lua::Registry& r) {
    r.Enum<LightType>("LightType", {{"Spot", LightType::Spot},
                                    {"Directional", LightType::Directional},
                                    {"Point", LightType::Point},
                                    {"Area", LightType::Area}});
    r.Enum<LightShadows>("LightShadows",
                         {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
    // Light lists no member by hand: what scripts see comes from its Fields template, so that is
    // the place to expose another one.
    r.Class<Light, Behaviour>("Light").Fields();
    // lightmapIndex and lightmapScaleOffset arrive through Fields(), starting at -1 and (1, 1, 0,
    // 0). The statics have no setter, so a script cannot assign the active terrain; it follows
    // from the order of enabling. activeTerrains returns its vector by value, so editing the list
    // neither enables nor reorders terrains.
    r.Class<Terrain, Behaviour>("Terrain")
        .Fields()
        .StaticProperty("activeTerrain", &Terrain::activeTerrain)
        .StaticProperty("activeTerrains", &Terrain::activeTerrains);
    r.Class<LensFlareEmitter, Behaviour>("LensFlareEmitter")
        .Fields()
        .Property("flareTexture", &LensFlareEmitter::flareTexture, &LensFlareEmitter::set_flareTexture)
        .Property("viewportPosition", &LensFlareEmitter::viewportPosition)
        .Property("inView", &LensFlareEmitter::inView)
        .Property("intensity", &LensFlareEmitter::intensity)
        .Method("SetCamera", &LensFlareEmitter::SetCamera, Names{"camera"})
        .Method("UpdateFlare", &LensFlareEmitter::UpdateFlare);
}

// A static property of the running engine's settings object `S` at member `m`.
#define SETTING(S, name) \
    StaticProperty(#name, [] { return S::Current().name; }, [](decltype(S::Current().name) v) { S::Current().name = v; })

// Each accessor calls Current() when it runs instead of keeping a reference from registration, so
// one binding follows whichever settings object is current. For example, .SETTING(RenderSettings,
// fog) expands to .StaticProperty("fog", ...) with a getter returning Current().fog and a setter
// assigning it; the leading dot comes from the chain.
void RegisterSettings(lua::Registry& r) {
    r.Enum<AmbientMode>("AmbientMode", {{"Skybox", AmbientMode::Skybox},
                                        {"Trilight", AmbientMode::Trilight},
                                        {"Flat", AmbientMode::Flat},
                                        {"Custom", AmbientMode::Custom}});
    r.Enum<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                {"Exponential", FogMode::Exponential},
                                {"ExponentialSquared", FogMode::ExponentialSquared}});
    // SETTING fits only members that can be copied and assigned directly. ambientLight has its own
    // pair because it is reached through functions, and skybox and sun because they are stored as
    // Ref: the getter hands out the raw pointer and the setter wraps the incoming one in a new
    // Ref.
    r.Static("RenderSettings")
        .Doc("The ambient light colour and the ambient sky colour are one setting.")
        .SETTING(RenderSettings, ambientMode)
        .SETTING(RenderSettings, ambientSkyColor)
        .StaticProperty("ambientLight", [] { return RenderSettings::Current().ambientLight(); },
                        [](Color c) { RenderSettings::Current().set_ambientLight(c); })
        .SETTING(RenderSettings, ambientEquatorColor)
        .SETTING(RenderSettings, ambientGroundColor)
        .SETTING(RenderSettings, ambientIntensity)
        .StaticProperty("skybox", [] { return RenderSettings::Current().skybox.get(); },
                        [](Material* m) { RenderSettings::Current().skybox = Ref<Material>(m); })
        .StaticProperty("sun", [] { return RenderSettings::Current().sun.get(); },
                        [](Light* l) { RenderSettings::Current().sun = Ref<Light>(l); })
        .SETTING(RenderSettings, fog)
        .SETTING(RenderSettings, fogColor)
        .SETTING(RenderSettings, fogMode)
        .SETTING(RenderSettings, fogDensity)
        .SETTING(RenderSettings, fogStartDistance)
        .SETTING(RenderSettings, fogEndDistance);
    r.Enum<LightmapsMode>("LightmapsMode", {{"NonDirectional", LightmapsMode::NonDirectional},
                                            {"CombinedDirectional", LightmapsMode::CombinedDirectional}});
    r.Value<LightmapData>("LightmapData")
        .Constructor<>()
        .Field("lightmapColor", &LightmapData::lightmapColor)
        .Field("lightmapDir", &LightmapData::lightmapDir)
        .Field("shadowMask", &LightmapData::shadowMask);
    // As with Mesh, a script-made object is moved into RuntimeAssets::Adopt; left in the local
    // unique_ptr, it would be destroyed as soon as the constructor lambda returned.
    r.Class<LightProbes, Object>("LightProbes")
        .Constructor([] { return RuntimeAssets::Adopt(std::make_unique<LightProbes>()); })
        .Property("positions", &LightProbes::positions)
        .Property("coefficients", &LightProbes::coefficients)
        .Property("count", &LightProbes::count);
    // The generated lightmaps getter returns the list by value, so adding or replacing an entry
    // takes effect only once the list is assigned back.
    r.Static("LightmapSettings")
        .SETTING(LightmapSettings, lightmaps)
        .SETTING(LightmapSettings, lightmapsMode)
        .StaticProperty("lightProbes", [] { return LightmapSettings::Current().lightProbes.get(); },
                        [](LightProbes* p) { LightmapSettings::Current().lightProbes = Ref<LightProbes>(p); });
}
#undef SETTING

void RegisterImmediate(lua::Registry& r) {
    // The two flags are both bool, so swapping them would compile without a warning. Parameters,
    // Names and the forwarded call must keep the same order: depth, then color.
    r.Static("GL").Static("Clear", [](bool depth, bool color, Color c) { GL::Clear(depth, color, c); },
                          Names{"clearDepth", "clearColor", "backgroundColor"});
    // The one-argument form needs a lambda because a function pointer does not carry C++ default
    // arguments. Calling CaptureScreenshot(path) inside it leaves superSize to the default in the
    // declaration, while the second entry passes both arguments through.
    r.Static("ScreenCapture")
        .Static("CaptureScreenshot", [](const std::string& path) { ScreenCapture::CaptureScreenshot(path); },
                Names{"filename"})
        .Static("CaptureScreenshot", &ScreenCapture::CaptureScreenshot, Names{"filename", "superSize"});
    r.Enum<EventType>("EventType", {{"MouseDown", EventType::MouseDown},
                                    {"MouseUp", EventType::MouseUp},
                                    {"MouseMove", EventType::MouseMove},
                                    {"MouseDrag", EventType::MouseDrag},
                                    {"KeyDown", EventType::KeyDown},
                                    {"KeyUp", EventType::KeyUp},
                                    {"ScrollWheel", EventType::ScrollWheel},
                                    {"Repaint", EventType::Repaint},
                                    {"Layout", EventType::Layout},
                                    {"Ignore", EventType::Ignore},
                                    {"Used", EventType::Used}});
    // Event is registered without a parent type or a constructor, so this binding offers scripts
    // the event through current and does not let them create one.
    r.Class<Event>("Event").StaticProperty("current", &Event::current).Property("type", &Event::type);
    // The names of the second arguments matter: DrawLine takes an end point, while DrawRay takes a
    // direction counted from its start.
    r.Static("Gizmos")
        .StaticProperty("color", &Gizmos::color, &Gizmos::set_color)
        .Static("DrawLine", &Gizmos::DrawLine, Names{"from", "to"})
        .Static("DrawRay", &Gizmos::DrawRay, Names{"from", "direction"})
        .Static("DrawWireSphere", &Gizmos::DrawWireSphere, Names{"center", "radius"})
        .Static("DrawSphere", &Gizmos::DrawSphere, Names{"center", "radius"})
        .Static("DrawWireCube", &Gizmos::DrawWireCube, Names{"center", "size"})
        .Static("DrawCube", &Gizmos::DrawCube, Names{"center", "size"});
}

}  // namespace

// The group functions above have internal linkage, so this is the one way to reach them from
// outside. A new group has no effect until it is called here. Lights come before settings, whose
// sun property passes a Light.
void RegisterRenderLua(lua::Registry& r) {
    RegisterMeshes(r);
    RegisterRenderers(r);
    RegisterCamera(r);
    RegisterLights(r);
    RegisterSettings(r);
    RegisterImmediate(r);
}

}  // namespace engine
