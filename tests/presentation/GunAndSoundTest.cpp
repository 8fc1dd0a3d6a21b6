// The weapon rig from its template, its clips calling the gun's events once per pass, and the
// game's sound player: play, stop, one-shots with their cool-down, pitch.
#include "assets/AddressableUtils.h"
#include "assets/GlobalRes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/Addressables.h"
#include "presentation/KoFps/Gun.h"
#include "presentation/KoFps/GunAnimator.h"
#include "presentation/PresentationModule.h"
#include "presentation/SoundPlayer.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace {

using FPS::Scripts::KoFps::Gun;
using FPS::Scripts::KoFps::GunAnimator;

// Both tests drive a live engine frame by frame, so clip events and cool-downs come from simulated
// time, not real waiting. The asset caches and Addressables belong to the process and would carry
// over from one test to the next, so the fixture empties them on both sides of each test. Results
// are read from callback counters, recorded log lines and the audio source's own state.
class GunAndSoundTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        RegisterPresentationModule();
        EngineTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        // The caches go first, while the engine still exists.
        Fresh();
        EngineTest::TearDown();
    }
    static void Fresh() {
        AddressableUtils::ResetForNewProcess();
        GlobalRes::ResetForNewProcess();
        engine::Addressables::Shutdown();
    }
};

TEST_F(GunAndSoundTest, TheGunsClipsCallItsEventsOncePerPass) {
    auto* prefab = GlobalRes::Load<engine::GameObject>("Assets/FPS/Res/Prefabs/WeaponRig.prefab");
    ASSERT_TRUE(prefab);
    auto* rig = engine::Instantiate(prefab);
    auto* gun = rig->GetComponentInChildren<Gun>();
    ASSERT_TRUE(gun);
    ASSERT_EQ(gun->gunAnimator->gameObject()->GetComponents<GunAnimator>().size(), 1u) << "one event receiver";
    int fired = 0, reloaded = 0, aimed = 0;
    gun->onFireFinished = [&] { ++fired; };
    gun->onReloadFinished = [&] { ++reloaded; };
    gun->onAimInFinished = [&] { ++aimed; };
    vtest::LogRecorder log;
    Frames(2);
    gun->gunAnimator->SetTrigger("Fire");
    Frames(40);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(log.Count("Haptics: heavy impact"), 1);
    gun->gunAnimator->SetTrigger("Reload");
    Frames(120);
    EXPECT_EQ(reloaded, 1);
    gun->gunAnimator->SetTrigger("AimIn");
    Frames(30);
    EXPECT_EQ(aimed, 1);
    // Still one: neither the reload clip nor the aim clip raises the fire event, and the fire clip
    // has not come round again.
    EXPECT_EQ(fired, 1);

    // Unset callbacks: the events go quietly.
    gun->onFireFinished = nullptr;
    gun->gunAnimator->SetTrigger("Fire");
    Frames(40);
    // The haptics line does not depend on the callback: the second shot takes the count from 1 to
    // 2 with nothing set.
    EXPECT_EQ(log.Count("Haptics: heavy impact"), 2);
}

TEST_F(GunAndSoundTest, TheSoundPlayerPlaysStopsAndKeepsOneShotsApart) {
    auto* obj = engine::GameObject::Create("SoundPlayer");
    // Kept inactive until both components are in place, so playOnAwake is already off and the
    // player finds its source when the object wakes.
    obj->SetActive(false);
    auto* source = obj->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* player = obj->AddComponent<SoundPlayer>();
    obj->SetActive(true);
    ASSERT_EQ(SoundPlayer::Instance(), player);

    player->Play("Sounds/carmove", true, 0.6f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    ASSERT_TRUE(source->clip());
    player->SetPitch(1.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);

    player->PlayOneShot("Sounds/gunshot", 1);
    player->PlayOneShot("Sounds/gunshot", 1);  // within the cool-down: not again
    player->PlayOneShot("Sounds/explosion", 1);  // another sound: at once
    EXPECT_EQ(source->oneShotCount(), 2);
    // Three frames would give 3/60 = 0.05 s, right on the edge of the cool-down, so a fourth is
    // run.
    Frames(4);  // 4/60 s > 0.05 s of game time
    player->PlayOneShot("Sounds/gunshot", 1);
    EXPECT_EQ(source->oneShotCount(), 3);

    player->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stop ends the one-shots along with the looping clip: the count drops from 3 to 0.
    EXPECT_EQ(source->oneShotCount(), 0);
}

}  // namespace
