// A person's props (phones, guns, briefcase, hat, mask, body bomb) and its textures.
#include <memory>
#include <stdexcept>

#include "assets/GlobalRes.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/RuntimeAssets.h"
#include "npc/NpcMarkers.h"
#include "npc/NpcPerson.h"

namespace FPS::Scripts::Npc {

engine::GameObject* NpcPerson::Attach(const char* key, engine::Transform* bone) {
    engine::GameObject* tpl = GlobalRes::LoadGameObject(key);
    if (!tpl) throw std::runtime_error(std::string("NpcPerson: the template '") + key + "' could not be loaded");
    return engine::Instantiate(tpl, bone, false);  // the template's own local pose below the bone
}

void NpcPerson::PutGunInRightHand(NpcGunType type) {
    // A person holds one gun and keeps the first it was given.
    const char* key = type == NpcGunType::Sniper ? strSniper : type == NpcGunType::Rifle ? strRifle : strHandgun;
    AttachOnce<NpcGun>(key, rightHand.get());
}

void NpcPerson::CarryBriefcase(bool carry) {
    engine::Transform* hand = rightHand.get();
    if (!hand) return;
    if (carry) {
        AttachOnce<NpcBriefcase>(strCase, hand);
    } else if (NpcBriefcase* briefcase = PropBelow<NpcBriefcase>(hand)) {
        engine::Object::Destroy(briefcase->gameObject());
    }
}

void NpcPerson::Hat() { AttachOnce<NpcHat>(strHat, headTopEnd.get()); }
void NpcPerson::Mask() { AttachOnce<NpcMask>(strMask, headTopEnd.get()); }
void NpcPerson::BodyBomb() { AttachOnce<NpcBomb>(strBodybomb, upper.get()); }

std::string NpcPerson::HeadTexturePath(const std::string& texPath) {
    const size_t cut = texPath.rfind('_');
    return (cut == std::string::npos ? std::string() : texPath.substr(0, cut + 1)) + "Head.png";
}

namespace {

engine::Texture2D* LoadTexture(const std::string& key) {
    engine::Texture2D* tex = GlobalRes::LoadTexture2D(key);
    if (!tex) throw std::runtime_error("NpcPerson.SetTexture: the texture '" + key + "' could not be loaded");
    return tex;
}

engine::Renderer* RendererOf(engine::Transform* part, const char* name) {
    engine::Renderer* r = part->GetComponent<engine::SkinnedMeshRenderer>();
    if (!r) r = part->GetComponent<engine::Renderer>();
    if (!r) throw std::runtime_error(std::string("NpcPerson.SetTexture: the child '") + name + "' has no renderer");
    return r;
}

}  // namespace

engine::Texture2D* NpcPerson::CopyTexture(const engine::Texture2D& source) {
    // The NPC's own copy, so that nothing it does to its texture reaches other NPCs; ended with
    // the NPC, or when a later SetTexture or a reuse replaces it.
    auto copy = std::make_unique<engine::Texture2D>(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) copy->SetPixel(x, y, source.GetPixel(x, y));
    copy->set_name(source.name());
    engine::Texture2D* adopted = engine::RuntimeAssets::Adopt(std::move(copy));
    textureCopies_.emplace_back(adopted);
    return adopted;
}

void NpcPerson::SetTexture(const std::string& texPath) {
    engine::Texture2D* bodyTexture = LoadTexture(texPath);
    engine::Transform* body = transform()->Find("Body");
    if (!body) throw std::runtime_error("NpcPerson.SetTexture: the NPC '" + gameObject()->name() + "' has no child 'Body'");
    engine::Renderer* bodyRenderer = RendererOf(body, "Body");

    // Everything is loaded and found before anything changes, so a failure leaves the NPC as
    // it was.
    engine::Transform* headPart = transform()->Find("Head");
    engine::Renderer* headRenderer = headPart ? RendererOf(headPart, "Head") : nullptr;
    engine::Texture2D* headTexture = headPart ? LoadTexture(HeadTexturePath(texPath)) : nullptr;

    std::vector<engine::Ref<engine::Texture2D>> previous;
    previous.swap(textureCopies_);
    if (headRenderer) headRenderer->material()->set_mainTexture(CopyTexture(*headTexture));
    bodyRenderer->material()->set_mainTexture(CopyTexture(*bodyTexture));
    for (auto& old : previous)
        if (engine::Texture2D* t = old.get()) engine::Object::DestroyImmediate(t);
}

void NpcPerson::DropTextureCopies() {
    for (auto& copy : textureCopies_)
        if (engine::Texture2D* t = copy.get()) engine::Object::DestroyImmediate(t);
    textureCopies_.clear();
}

void NpcPerson::RemoveProps() {
    // At once, so that the props of the next life (given in the same frame) are not refused
    // as already present.
    std::vector<engine::GameObject*> props;
    auto collect = [&](auto* marker) { props.push_back(marker->gameObject()); };
    for (auto* m : gameObject()->GetComponentsInChildren<NpcPhone>(true)) collect(m);
    for (auto* m : gameObject()->GetComponentsInChildren<NpcGun>(true)) collect(m);
    for (auto* m : gameObject()->GetComponentsInChildren<NpcBriefcase>(true)) collect(m);
    for (auto* m : gameObject()->GetComponentsInChildren<NpcHat>(true)) collect(m);
    for (auto* m : gameObject()->GetComponentsInChildren<NpcMask>(true)) collect(m);
    for (auto* m : gameObject()->GetComponentsInChildren<NpcBomb>(true)) collect(m);
    std::vector<engine::Ref<engine::GameObject>> refs(props.begin(), props.end());
    for (auto& r : explosions_) refs.push_back(r);
    explosions_.clear();
    for (auto& r : refs)
        if (engine::GameObject* go = r.get()) engine::Object::DestroyImmediate(go);
}

}  // namespace FPS::Scripts::Npc
