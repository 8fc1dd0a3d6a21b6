// Lifecycle order, destruction, references and the frame's slot order.
#include <gtest/gtest.h>

#include "engine/async/Awaiters.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Drives real engine frames and compares the order of callbacks with an exact list. Each Probe
// appends "tag.Callback" to the one journal, Frames() steps the engine, and the test then compares
// the whole journal, so an extra or missing call fails as surely as a misplaced one. The journal
// is shared by the tests here, so they clear it once setup noise is past and before the part they
// check. Tests about lifetime hold a Ref, which reads false once its object is gone, rather than a
// raw pointer.
std::vector<std::string> journal;

// Writes its own entry first and runs onUpdate second, so whatever onUpdate creates or destroys
// shows up in the journal after this probe's "Update".
struct Probe : Behaviour {
    std::string tag = "p";
    std::function<void(Probe&)> onUpdate;
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override {
        journal.push_back(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

class Lifecycle : public vtest::EngineTest {
protected:
    // The journal outlives the fixture, so entries from an earlier test would otherwise stand in
    // front of this one's.
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
    }
    // The tag is set only after AddComponent returns. On an active object Awake and OnEnable have
    // already run by then and are recorded under the default "p"; on an inactive object they are
    // still to come and carry the real tag.
    Probe* Make(const std::string& tag, GameObject* go = nullptr) {
        if (!go) go = GameObject::Create(tag);
        auto* p = go->AddComponent<Probe>();
        p->tag = tag;
        return p;
    }
};

TEST_F(Lifecycle, AwakeRunsInsideAddComponentThenStartBeforeFirstUpdate) {
    auto* go = GameObject::Create("a");
    struct Early : Behaviour {
        bool awoken = false;
        void Awake() override { awoken = true; }
    };
    // No frame has been stepped yet, so the flag can only have been set inside AddComponent.
    EXPECT_TRUE(go->AddComponent<Early>()->awoken);

    journal.clear();
    Make("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));  // tag is set after Awake
    journal.clear();
    // Two frames give one Start and two rounds of Update and LateUpdate: Start is not repeated.
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

// On an inactive object neither AddComponent nor a frame calls anything. The first SetActive(true)
// runs Awake and OnEnable before it returns; later switches give only OnDisable and OnEnable, as
// Awake runs once.
TEST_F(Lifecycle, InactiveObjectAwakesAtFirstActivation) {
    auto* go = GameObject::Create("g");
    go->SetActive(false);
    Make("x", go);
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
    journal.clear();
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"x.OnDisable", "x.OnEnable"}));
}

TEST_F(Lifecycle, ObjectAddedDuringUpdateStartsNextFrame) {
    auto* spawner = Make("s");
    bool spawned = false;
    // The flag limits this to one spawn; without it every later frame would add another "n" and
    // its entries.
    spawner->onUpdate = [&](Probe&) {
        if (!spawned) {
            spawned = true;
            Make("n");
        }
    };
    Frames(1);
    journal.clear();
    Frames(1);
    // n.Start comes before s.Update although s is older: waiting Starts are run ahead of the whole
    // Update pass, not just ahead of their own behaviour's Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
    auto* a = Make("a");
    auto* b = Make("b");
    Ref<Probe> refB(b);
    // From the second frame on refB reads false, so the lambda stops asking for a destruction that
    // has already happened.
    a->onUpdate = [&](Probe&) {
        if (refB) Object::Destroy(refB->gameObject());
    };
    Frames(1);
    // b still updates in the frame it was asked to go, then is torn down at the end of it.
    // (Awake and OnEnable run inside AddComponent, before the test names the probe.)
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Awake", "p.OnEnable", "a.Start", "b.Start",
                                                 "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                                                 "b.OnDestroy"}));
    EXPECT_FALSE(refB);
    EXPECT_TRUE(refB.destroyed());
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// The probe a is made first and so updates first. Its victim is gone before its own turn in the
// same pass, which therefore has to cope with entries that vanish while it runs.
TEST_F(Lifecycle, DestroyImmediateDuringUpdateIsSafeAndReadsNull) {
    auto* a = Make("a");
    Ref<GameObject> victim(Make("v")->gameObject());
    a->onUpdate = [&](Probe&) { Object::DestroyImmediate(victim.get()); };
    Frames(1);
    EXPECT_FALSE(victim);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "v.Update"), 0);
}

// Destroying the parent takes the child with it, along with the child's components and its
// transform. The refs point at three levels below the call to show that none is left behind.
TEST_F(Lifecycle, RefsToChildrenAndComponentsReadNullAfterParentDestroyed) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    Ref<Probe> probe(Make("c", child));
    Ref<Transform> t(child->transform());
    Object::Destroy(parent);
    EXPECT_TRUE(probe);  // not before the end of the frame
    Frames(1);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(t);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
}

// At 60 frames a second 0.5 s is 30 frames. After 29 (0.483 s) the object must still be there,
// after 31 (0.517 s) it must be gone; frame 30 is left unchecked because summed float steps may
// land on either side of 0.5.
TEST_F(Lifecycle, DelayedDestroyWaitsGameSeconds) {
    Ref<GameObject> go(GameObject::Create("late"));
    Object::Destroy(go.get(), 0.5f);
    Frames(29, 1.0f / 60);
    EXPECT_TRUE(go);
    Frames(2, 1.0f / 60);
    EXPECT_FALSE(go);
}

// The coroutine keeps a reference to order, not a copy, so the vector has to outlive the task.
Task<> ResumeNextFrame(std::vector<std::string>& order) {
    co_await NextFrame();
    order.push_back("Resume");
}

// Hooks, behaviour callbacks and a resumed coroutine write to one list, which shows where the
// engine's own passes fall between the slots. Resume comes after Update and before Tween.
TEST_F(Lifecycle, FrameSlotsRunInDocumentedOrder) {
    std::vector<std::string> order;
    auto* p = Make("p");
    p->onUpdate = [&](Probe&) { order.push_back("Update"); };
    engine_->AddHook(FrameSlot::FixedStep, [&] { order.push_back("FixedStep"); });
    engine_->AddHook(FrameSlot::Tween, [&] { order.push_back("Tween"); });
    engine_->AddHook(FrameSlot::Animation, [&] { order.push_back("Animation"); });
    engine_->AddHook(FrameSlot::Render, [&] { order.push_back("Render"); });
    engine_->AddHook(FrameSlot::EndOfFrame, [&] { order.push_back("EndOfFrame"); });
    struct Late : Behaviour {
        std::vector<std::string>* order;
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    GameObject::Create("l")->AddComponent<Late>()->order = &order;
    auto task = ResumeNextFrame(order);
    // This frame length gives exactly one fixed step; a shorter frame could leave FixedStep out of
    // the list and a longer one could repeat it.
    Frames(1, 0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"FixedStep", "Update", "Resume", "Tween", "Animation", "LateUpdate",
                                               "Render", "EndOfFrame"}));
}

// Fixed steps follow game time at their own rate: several in a long frame, none in a short one,
// none while time stands still, and never more than maximumDeltaTime's worth in one frame.
TEST_F(Lifecycle, FixedStepsKeepTheirRateWhateverTheFrameLength) {
    int steps = 0;
    engine_->AddHook(FrameSlot::FixedStep, [&] { ++steps; });
    engine_->fixedDeltaTime = 0.02f;
    Frames(1, 0.01f);
    EXPECT_EQ(steps, 0);
    // 0.01 s carried over plus 0.01 s makes one full step of 0.02 s.
    Frames(1, 0.01f);
    EXPECT_EQ(steps, 1);
    Frames(1, 0.05f);
    EXPECT_EQ(steps, 3);  // 0.07 s in all: three steps, 0.01 s carried over
    // The 0.01 s carried over survives the standstill and counts again once time moves.
    Time::set_timeScale(0);
    Frames(5, 0.05f);
    EXPECT_EQ(steps, 3);
    Time::set_timeScale(1);
    Frames(1, 10.0f);  // a stall: one third of a second of steps, the rest dropped
    // 0.333 s plus the 0.01 s carried over is 0.343 s, which holds 17 steps of 0.02 s and leaves
    // about 0.003 s. The next 0.01 s brings that to 0.013 s, too little for another step.
    EXPECT_EQ(steps, 3 + 17);
    Frames(1, 0.01f);
    EXPECT_EQ(steps, 20);
    // 20 steps make 0.4 s of fixed time against about 0.413 s of game time. The check also shows
    // that game time itself was cut during the stall; otherwise it would be near 10 s.
    EXPECT_NEAR(Time::fixedTime(), Time::time(), 0.02);
}

// Disabled before its first frame, the probe has not had its Start, and that waits until it is
// enabled again. Awake ran when the component was added and does not return.
TEST_F(Lifecycle, DisabledBehaviourGetsNoUpdateButKeepsAwake) {
    auto* p = Make("d");
    p->set_enabled(false);
    journal.clear();
    Frames(1);
    EXPECT_TRUE(journal.empty());
    p->set_enabled(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

// A behaviour without an Update or LateUpdate of its own is left out of that pass after its
// first frame; the others keep their wake order, across a behaviour that waits inactive, one
// that is disabled for a while and one destroyed by another's Update.
TEST_F(Lifecycle, PassesKeepWakeOrderWhileBehavioursWithoutWorkInThemAreLeftOut) {
    struct UpdateOnly : Behaviour {
        std::string tag;
        void Update() override { journal.push_back(tag + ".Update"); }
    };
    struct LateOnly : Behaviour {
        std::string tag;
        void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    };
    // Has no callbacks at all; it only takes up places in the wake order between the behaviours
    // that do.
    struct Marker : Behaviour {};
    auto* a = GameObject::Create("a")->AddComponent<UpdateOnly>();
    a->tag = "a";
    GameObject::Create("m1")->AddComponent<Marker>();
    auto* l = GameObject::Create("l")->AddComponent<LateOnly>();
    l->tag = "l";
    GameObject* waiting = GameObject::Create("w");
    waiting->SetActive(false);
    Make("w", waiting);  // wakes when first activated, so after the ones below
    Probe* d = Make("d");
    // Made after d, so d's first Update destroys it before its own turn comes.
    Probe* doomed = Make("x");
    GameObject::Create("m2")->AddComponent<Marker>();
    d->onUpdate = [doomed = Ref<Probe>(doomed)](Probe&) {
        if (doomed) Object::DestroyImmediate(doomed->gameObject());
    };
    Frames(2);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "d.Update", "l.LateUpdate", "d.LateUpdate"}));

    // Disabling a and waking w in the same step checks both changes at once: a drops out, and w
    // joins at the end because it woke last.
    a->set_enabled(false);
    waiting->SetActive(true);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"w.Start", "d.Update", "w.Update", "l.LateUpdate", "d.LateUpdate",
                                                 "w.LateUpdate"}));
    a->set_enabled(true);
    journal.clear();
    Frames(1);
    // a is back in front: its place follows from when it woke, not from when it was last enabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "d.Update", "w.Update", "l.LateUpdate", "d.LateUpdate",
                                                 "w.LateUpdate"}));
}

// The result tells whether a handler took the message: false for an unregistered name on an
// existing object and for an object that does not exist. The percent sign shows that the argument
// arrives as it is, not as a format string.
TEST_F(Lifecycle, CallByNameReachesRegisteredHandler) {
    auto* go = GameObject::Create("NativeReceiver");
    std::string got;
    go->AddComponent<Probe>()->RegisterMessage("OnNativeCallBack", [&](const std::string& m) { got = m; });
    EXPECT_TRUE(engine_->SendMessageTo("NativeReceiver", "OnNativeCallBack", "a%b"));
    EXPECT_EQ(got, "a%b");
    EXPECT_FALSE(engine_->SendMessageTo("NativeReceiver", "Other", ""));
    EXPECT_FALSE(engine_->SendMessageTo("Nobody", "OnNativeCallBack", ""));
}

// One frame at normal speed and two frozen ones: game time stays at 0.1 s, unscaled time reaches
// 0.3 s, and the frame count includes the frozen frames.
TEST_F(Lifecycle, TimeScaleZeroStopsGameTimeButNotUnscaled) {
    Frames(1, 0.1f);
    Time::set_timeScale(0);
    Frames(2, 0.1f);
    EXPECT_NEAR(Time::time(), 0.1f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.3f, 1e-6);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 3);
}

}  // namespace
