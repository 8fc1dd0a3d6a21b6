// Audio sources on the game clock: play, loop, pitch, pause, stop, one-shots, the 3D roll-off
// heard by the listener, loading from a scene, and the same from Lua.
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/resources/AssetDatabase.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"

using namespace engine;

namespace {

// Plays short clips on audio sources and checks position, playing state and loudness after an
// exact amount of simulated time. The clips are built in memory at 1000 samples per second, and
// Frames(n, dt) moves the game clock by n times dt, so each expected time can be worked out by
// hand. The engine's content root is a scratch folder, which the scene test fills itself. The log
// hook keeps warnings only and is removed before the engine is torn down.
class Audio : public vtest::EngineTest, public vtest::ScratchContent {
protected:
    void SetUp() override {
        RegisterAudioModule();
        EngineTest::SetUp();
        hook_ = Log::AddMainThreadHook([this](const std::string& msg, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(msg);
        });
    }
    EngineSettings Settings() override {
        EngineSettings s = EngineTest::Settings();
        s.contentRoot = Scratch();
        return s;
    }
    void TearDown() override {
        Log::RemoveHook(hook_);
        EngineTest::TearDown();
    }
    // The car's engine sound: a 2-second clip.
    AudioClip engineSound{"carmove", 2 * 1000, 1, 1000};
    AudioClip bang{"bang", 500, 2, 1000};  // half a second
    std::vector<std::string> warnings;

private:
    int hook_ = 0;
};

// Position is elapsed game time multiplied by pitch. After 1.5 s a 2 s clip stands at sample 1500;
// another 0.5 s reaches the end, where a source that does not loop stops and rewinds.
TEST_F(Audio, TimeAdvancesWithTheGameClockAndPitchAndEndsOrLoops) {
    auto* car = GameObject::Create("car")->AddComponent<AudioSource>();
    car->set_clip(&engineSound);
    EXPECT_FALSE(car->isPlaying());
    car->Play();
    EXPECT_TRUE(car->isPlaying());
    EXPECT_FLOAT_EQ(car->time(), 0.0f);
    Frames(30, 0.05f);  // 1.5 s
    EXPECT_NEAR(car->time(), 1.5f, 1e-4f);
    EXPECT_EQ(car->timeSamples(), 1500);
    Frames(10, 0.05f);  // past the end: stopped, back to 0
    EXPECT_FALSE(car->isPlaying());
    EXPECT_FLOAT_EQ(car->time(), 0.0f);

    car->loop = true;
    car->set_pitch(2);
    car->Play();
    // Looping carries the remainder over: 2.5 s into a 2 s clip is 0.5 s into the second round.
    Frames(25, 0.05f);  // 1.25 s at double pitch: 2.5 s of a 2 s loop
    EXPECT_TRUE(car->isPlaying());
    EXPECT_NEAR(car->time(), 0.5f, 1e-4f);

    // Game time: a paused clock holds the sound; the scale speeds it.
    Time::set_timeScale(0);
    Frames(10, 0.05f);
    EXPECT_NEAR(car->time(), 0.5f, 1e-4f);
    Time::set_timeScale(1);

    // Play while playing restarts from the start (a car that walks after it ran).
    car->Play();
    EXPECT_FLOAT_EQ(car->time(), 0.0f);
    // Backwards from the end.
    car->loop = false;
    // With a negative pitch, Play starts at the clip's length, so 0.5 s of play moves the position
    // from 2.0 down to 1.5.
    car->set_pitch(-1);
    car->Stop();
    car->Play();
    EXPECT_FLOAT_EQ(car->time(), 2.0f);
    Frames(10, 0.05f);
    EXPECT_NEAR(car->time(), 1.5f, 1e-4f);
}

// Contrasts the ways to silence a source. Stop rewinds to 0, while Pause keeps the position, here
// 4 x 0.05 = 0.2 s, and UnPause goes on from it.
TEST_F(Audio, TheEngineSoundStopsWhenTheCarIdlesAndPauseHoldsIt) {
    GameObject* go = GameObject::Create("car");
    auto* sound = go->AddComponent<AudioSource>();  // as a vehicle adds it: silent until played
    EXPECT_FALSE(sound->isPlaying());
    sound->set_clip(&engineSound);
    sound->loop = true;
    sound->set_volume(0.2f);
    sound->set_spatialBlend(1);
    sound->rolloffMode = AudioRolloffMode::Linear;
    sound->Play();  // run
    Frames(10, 0.05f);
    EXPECT_TRUE(sound->isPlaying());
    sound->Stop();  // idle
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FLOAT_EQ(sound->time(), 0.0f);
    Frames(5, 0.05f);
    EXPECT_FALSE(sound->isPlaying());

    sound->Play();
    Frames(4, 0.05f);
    sound->Pause();
    EXPECT_FALSE(sound->isPlaying());
    Frames(4, 0.05f);
    EXPECT_NEAR(sound->time(), 0.2f, 1e-4f);
    sound->UnPause();
    Frames(4, 0.05f);
    EXPECT_NEAR(sound->time(), 0.4f, 1e-4f);

    // Pausing the listener freezes the position too, yet the source still reports that it is
    // playing, unlike after its own Pause.
    AudioListener::set_pause(true);
    Frames(4, 0.05f);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(sound->time(), 0.4f, 1e-4f);
    AudioListener::set_pause(false);

    // Disabling the source stops it; a source without a clip never plays.
    sound->set_enabled(false);
    EXPECT_FALSE(sound->isPlaying());
    // Play on a disabled source does nothing but log a warning. The count of exactly one also
    // shows that none of the earlier steps warned.
    sound->Play();
    EXPECT_FALSE(sound->isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("can not play a disabled audio source"), std::string::npos);
    auto* silent = GameObject::Create("silent")->AddComponent<AudioSource>();
    silent->Play();
    EXPECT_FALSE(silent->isPlaying());
}

// One-shots are counted apart from the clip and each runs for its own length. The first two start
// at 0 and are over by 0.55 s, as the clip lasts 0.5 s; the third starts at 0.25 s and has played
// only 0.3 s by then.
TEST_F(Audio, OneShotsPlayOverTheClipOnceAndStopEndsThemToo) {
    auto* player = GameObject::Create("SoundPlayer")->AddComponent<AudioSource>();
    player->set_clip(&engineSound);
    player->Play();
    player->PlayOneShot(&bang, 0.5f);
    player->PlayOneShot(&bang);
    EXPECT_EQ(player->oneShotCount(), 2);
    Frames(5, 0.05f);
    player->PlayOneShot(&bang);
    EXPECT_FLOAT_EQ(player->time(), 0.25f);  // the clip plays on beneath
    Frames(6, 0.05f);                        // 0.55 s: the first two are over
    EXPECT_EQ(player->oneShotCount(), 1);
    player->Stop();
    EXPECT_EQ(player->oneShotCount(), 0);
    // A one-shot alone keeps the source playing until it ends.
    player->PlayOneShot(&bang);
    EXPECT_TRUE(player->isPlaying());
    Frames(10, 0.05f);
    EXPECT_FALSE(player->isPlaying());
    // A null clip must be ignored rather than counted.
    player->PlayOneShot(nullptr);
    EXPECT_EQ(player->oneShotCount(), 0);
}

TEST_F(Audio, DelayedPlaysWaitAndClipsPlayedAtAPointCleanUpAfterThemselves) {
    auto* s = GameObject::Create("horn")->AddComponent<AudioSource>();
    s->set_clip(&bang);
    s->PlayDelayed(0.2f);
    EXPECT_TRUE(s->isPlaying());
    Frames(3, 0.1f);  // 0.2 s of waiting, then 0.1 s of sound
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);

    AudioSource* at = AudioSource::PlayClipAtPoint(&bang, {1, 2, 3}, 0.5f);
    // The temporary object destroys itself once the sound is over, which would leave a plain
    // pointer dangling; the Ref turns false instead. The 0.6 s of frames outlast the half-second
    // clip.
    Ref<GameObject> shot(at->gameObject());
    EXPECT_EQ(shot->name(), "One shot audio");
    EXPECT_EQ(shot->transform()->position(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(at->spatialBlend(), 1.0f);
    EXPECT_TRUE(at->isPlaying());
    Frames(6, 0.1f);
    EXPECT_FALSE(shot);
}

TEST_F(Audio, TheListenerHearsTheLinearRolloffBlendedBySpatialBlend) {
    GameObject::Create("camera")->AddComponent<AudioListener>();
    auto* car = GameObject::Create("car")->AddComponent<AudioSource>();
    car->set_volume(0.8f);
    car->set_minDistance(10);
    car->set_maxDistance(110);
    car->rolloffMode = AudioRolloffMode::Linear;
    // Linear roll-off is full up to the minimum distance and zero from the maximum on. At 60 it is
    // (110 - 60) / (110 - 10) = 0.5, so a volume of 0.8 is heard as 0.4. The blend mixes that with
    // the undimmed volume: at 110 with a blend of 0.5, half of 0.8 remains.
    struct Case {
        float distance, blend, heard;
    } cases[] = {
        {5, 1, 0.8f}, {10, 1, 0.8f}, {60, 1, 0.4f}, {110, 1, 0.0f}, {500, 1, 0.0f}, {60, 0, 0.8f}, {110, 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        car->transform()->set_position({0, 0, c.distance});
        car->set_spatialBlend(c.blend);
        EXPECT_NEAR(car->audibleVolume(), c.heard, 1e-5f) << c.distance << " " << c.blend;
    }
    car->rolloffMode = AudioRolloffMode::Logarithmic;
    car->set_spatialBlend(1);
    car->transform()->set_position({0, 0, 40});
    // Logarithmic roll-off is the minimum distance over the distance, 10 / 40, which gives 0.2;
    // the listener's volume of 0.5 then halves it to 0.1.
    EXPECT_NEAR(car->audibleVolume(), 0.8f * 10 / 40, 1e-5f);
    AudioListener::set_volume(0.5f);
    EXPECT_NEAR(car->audibleVolume(), 0.1f, 1e-5f);
    car->mute = true;
    EXPECT_FLOAT_EQ(car->audibleVolume(), 0.0f);
}

// Builds its own content: the sound and a scene file that refers to it by a path relative to the
// scratch folder. The scene never mentions playOnAwake, so the source must start by default.
TEST_F(Audio, ScenesLoadSourcesWhosePlayOnAwakeStartsThem) {
    Copy("addressables/FPS/Res/Sounds/carmove.mp3", "sounds/carmove.mp3");
    AssetDatabase::Instance().SetContentRoot(Scratch());
    Write("scenes/street.json", R"({"objects": [{"name": "car", "components": [
      {"type": "AudioSource", "fields": {"clip": "sounds/carmove.mp3", "loop": true, "volume": 0.2,
       "spatialBlend": 1, "rolloffMode": 1}}]}]})");
    SceneManager::LoadScene("street");
    Frames(1);
    auto* s = GameObject::Find("car")->GetComponent<AudioSource>();
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_GT(s->clip()->length(), 0.0f);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->volume(), 0.2f);
    EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_TRUE(s->isPlaying());  // playOnAwake
    EXPECT_GT(s->time(), 0.0f);
    // A clone shares the clip instead of loading another, and starts playing on its own as well.
    GameObject* copy = Instantiate(s->gameObject());
    EXPECT_EQ(copy->GetComponent<AudioSource>()->clip(), s->clip());
    EXPECT_TRUE(copy->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(Audio, ScriptsPlayAndStopSources) {
    lua::State state;
    state.Register(lua::BuildRegistry());
    auto* s = GameObject::Create("SoundPlayer")->AddComponent<AudioSource>();
    state.SetGlobal("source", s);
    state.SetGlobal("clip", static_cast<AudioClip*>(&engineSound));
    // The volume of 2 must come out as 1. The pitch of 1.5 turns the 1 s of frames below into 1.5
    // s of clip, still short of the loop point at 2 s.
    state.DoString(R"(
        source.clip = clip
        source.loop = true
        source.volume = 2            -- clamped
        source.pitch = 1.5
        source.spatialBlend = 1
        source.rolloffMode = AudioRolloffMode.Linear
        source:Play()
        source:PlayOneShot(clip, 0.5))");
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    Frames(10, 0.1f);
    EXPECT_NEAR(state.DoString("return source.time").As<float>(), 1.5f, 1e-4f);
    state.DoString("source:Stop(); AudioListener.volume = 0.25");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
}

}  // namespace
