// The NPC content the behaviours look up by key: the person's rig and animator parameters, the
// props with their markers at the root, the guns with their Fire objects, the vehicle's
// controllers, the textures with their head siblings, and the levels' texture paths.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "NpcFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/JsonText.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "npc/NpcGun.h"
#include "npc/NpcMarkers.h"

namespace npc_test {
namespace {

using namespace FPS::Scripts::Npc;

// Loads the shipped templates, sounds and textures through GlobalRes and checks that they have the
// names, components and parameters the behaviours rely on. Most keys and bone paths come from the
// behaviours' own constants, so a renamed asset or bone fails here. The templates are inspected as
// loaded, without instantiating them or adding a behaviour, so what a behaviour adds at run time
// must not be found in them. The last test also reads the level files, to cover the textures they
// name.
class NpcContent : public NpcTest {};

TEST_F(NpcContent, ThePersonHasItsRigRenderersRagdollAndTwelveParameters) {
    engine::GameObject* tpl = GlobalRes::LoadGameObject(PERSON_KEY);
    ASSERT_TRUE(tpl);
    engine::Transform* root = tpl->transform();
    // Each path is resolved from the template's root. The std::string around UPPER_PATH gives the
    // braced list a single element type, which the loop needs to deduce it.
    for (const std::string& path : {NpcPerson::LEFT_HAND_PATH, NpcPerson::RIGHT_HAND_PATH, NpcPerson::HEAD_PATH,
                                    NpcPerson::HEAD_TOP_END_PATH, std::string(NpcPerson::UPPER_PATH),
                                    NpcPerson::LEFT_SHOULDER_PATH, NpcPerson::RIGHT_SHOULDER_PATH})
        EXPECT_TRUE(root->Find(path)) << path;
    for (const auto& zone : NpcPerson::HitZones()) {
        engine::Transform* bone = root->Find(zone.path);
        ASSERT_TRUE(bone) << zone.path;
        // The collider has to sit on the bone that the zone's path names; one on a child of that
        // bone does not count.
        EXPECT_TRUE(bone->gameObject()->GetComponent<engine::Collider>()) << zone.path << ": a shot can hit it";
    }
    // The template holds no injury zones, not even on inactive objects. A spawned person does have
    // them, as NpcLuaTest finds one, so they are added at run time.
    EXPECT_TRUE(tpl->GetComponentsInChildren<NpcInjuryLevel>(true).empty());
    // Body and head are separate renderers, in line with the separate body and head textures
    // checked in the last test.
    EXPECT_TRUE(root->Find("Body")->GetComponent<engine::SkinnedMeshRenderer>());
    EXPECT_TRUE(root->Find("Head")->GetComponent<engine::SkinnedMeshRenderer>());
    EXPECT_TRUE(root->Find("shadow"));
    // The count is exact and includes inactive objects, so adding or dropping a ragdoll body means
    // changing this number.
    EXPECT_EQ(tpl->GetComponentsInChildren<engine::Rigidbody>(true).size(), 11u);

    auto* animator = tpl->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    std::set<std::string> triggers, ints;
    // Whatever is not a trigger goes into the second set. Both sets are compared whole, so an
    // extra parameter fails as well as a missing one. Each of the six actions has a trigger and a
    // type, which makes twelve.
    for (const auto& p : animator->parameters())
        (p.type == engine::AnimatorControllerParameterType::Trigger ? triggers : ints).insert(p.name);
    EXPECT_EQ(triggers, (std::set<std::string>{"IdleTrigger", "WalkTrigger", "RunTrigger", "ScaredTrigger",
                                               "DeathTrigger", "ShootTrigger"}));
    EXPECT_EQ(ints, (std::set<std::string>{"IdleType", "WalkType", "RunType", "ScaredType", "DeathType", "ShootType"}));
}

TEST_F(NpcContent, PropsCarryTheirMarkerAtTheRootAndGunsTheirFire) {
    // Each row carries its own check because the marker's class differs from prop to prop.
    // GetComponent looks at the root object alone, so a marker on a child fails.
    const struct {
        const char* key;
        std::function<bool(engine::GameObject*)> marked;
    } props[] = {
        {NpcPerson::strPhoner, [](engine::GameObject* g) { return g->GetComponent<NpcPhone>() != nullptr; }},
        {NpcPerson::strPhonel, [](engine::GameObject* g) { return g->GetComponent<NpcPhone>() != nullptr; }},
        {NpcPerson::strCase, [](engine::GameObject* g) { return g->GetComponent<NpcBriefcase>() != nullptr; }},
        {NpcPerson::strHat, [](engine::GameObject* g) { return g->GetComponent<NpcHat>() != nullptr; }},
        {NpcPerson::strMask, [](engine::GameObject* g) { return g->GetComponent<NpcMask>() != nullptr; }},
        {NpcPerson::strBodybomb, [](engine::GameObject* g) { return g->GetComponent<NpcBomb>() != nullptr; }},
    };
    for (const auto& p : props) {
        engine::GameObject* tpl = GlobalRes::LoadGameObject(p.key);
        ASSERT_TRUE(tpl) << p.key;
        EXPECT_TRUE(p.marked(tpl)) << p.key;
    }
    const std::pair<const char*, NpcGunType> guns[] = {{NpcPerson::strHandgun, NpcGunType::HandGun},
                                                       {NpcPerson::strRifle, NpcGunType::Rifle},
                                                       {NpcPerson::strSniper, NpcGunType::Sniper}};
    for (const auto& [key, type] : guns) {
        engine::GameObject* tpl = GlobalRes::LoadGameObject(key);
        ASSERT_TRUE(tpl) << key;
        auto* gun = tpl->GetComponent<NpcGun>();
        ASSERT_TRUE(gun) << key;
        EXPECT_EQ(gun->GunType, type) << key;
        // Fire must be assigned before it is followed, and it must lie within the gun's own
        // hierarchy rather than point at some other object.
        ASSERT_TRUE(gun->Fire) << key;
        EXPECT_TRUE(gun->Fire->transform()->IsChildOf(tpl->transform())) << key;
        EXPECT_FALSE(gun->Fire->activeSelf()) << key << ": the flash shows only when it fires";
    }
    EXPECT_TRUE(GlobalRes::LoadGameObject("Assets/FPS/Res/Character/Prefabs/npc_bullet.prefab"));
    for (const char* fx : {NpcCars::strFxbomb, NpcCars::strFxSmoke}) EXPECT_TRUE(GlobalRes::LoadGameObject(fx)) << fx;
}

TEST_F(NpcContent, TheVehicleHasNoSoundOfItsOwnAndStopAndRunOnEveryAnimator) {
    engine::GameObject* tpl = GlobalRes::LoadGameObject(CAR_KEY);
    ASSERT_TRUE(tpl);
    // Creating the vehicle behaviour adds a source only when the object has none, so one in the
    // template would take the place of the configured engine sound.
    EXPECT_TRUE(tpl->GetComponentsInChildren<engine::AudioSource>(true).empty());
    auto animators = tpl->GetComponentsInChildren<engine::Animator>(true);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(animators.empty());
    for (auto* a : animators) {
        std::set<std::string> triggers;
        for (const auto& p : a->parameters())
            if (p.type == engine::AnimatorControllerParameterType::Trigger) triggers.insert(p.name);
        // PlayState sets Stop or Run on every animator it collected, so each controller must
        // declare both, and the exact comparison allows no other trigger.
        EXPECT_EQ(triggers, (std::set<std::string>{"Stop", "Run"})) << a->gameObject()->name();
    }
    EXPECT_TRUE(GlobalRes::Load(NpcCars::ENGINE_SOUND));
    for (const char* item : {"fuel_truck", "bench", "kiosk"})
        EXPECT_TRUE(GlobalRes::LoadGameObject(std::string("Assets/FPS/Res/Props/") + item + ".prefab")) << item;
}

TEST_F(NpcContent, EveryBodyTextureAndEveryLevelsTextureHasItsHeadSibling) {
    std::vector<std::string> bodies;
    // These five are checked whether or not a level uses them. The "npc_0" prefix fits
    // single-digit numbers only.
    for (int i = 1; i <= 5; ++i)
        bodies.push_back("Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_0" + std::to_string(i) + "_Body.png");
    for (const char* level : {"Level1", "Level2", "Level3"}) {
        // The level file is read straight from the content directory, not through the catalog.
        std::ifstream in(std::string(VANTAGE_CONTENT_DIR) + "/resources/LevelConfigs/" + level + ".json");
        auto doc = engine::Json::parse(in);
        // texturePath is optional, and an NPC without one is skipped. The levels write it without
        // root or extension, so "Targets/SAMcharacter/Textures/npc_01_Body" becomes
        // "Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_01_Body.png".
        for (const auto& npc : doc["npcList"])
            if (npc.contains("texturePath")) bodies.push_back("Assets/FPS/Res/" + npc["texturePath"].get<std::string>() + ".png");
    }
    // Several NPCs may share a texture; a repeated entry is just loaded again. The head's path is
    // derived from the body's, so both files must exist under matching names.
    for (const auto& body : bodies) {
        EXPECT_TRUE(GlobalRes::LoadTexture2D(body)) << body;
        EXPECT_TRUE(GlobalRes::LoadTexture2D(NpcPerson::HeadTexturePath(body))) << NpcPerson::HeadTexturePath(body);
    }
}

}  // namespace
}  // namespace npc_test
