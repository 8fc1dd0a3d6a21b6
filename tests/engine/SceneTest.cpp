// Scenes and templates from content: loading, survival across loads, async loads, Instantiate
// with internal references, and clear errors for bad files.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/async/AsyncOperation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Small scene files are written to a temporary content folder, loaded through SceneManager, and
// the resulting objects inspected. Holder is the component the JSON names: Fields ties each JSON
// key to a member, and Awake notes what it could already see, which shows whether fields and
// references were filled in first. A successful load takes effect in a later frame, so tests call
// Frames before looking, while errors in the content are thrown by LoadScene itself. The last
// tests clone a template or live objects with Instantiate.
struct Holder : Behaviour {
    int count = 0;
    Ref<GameObject> target;
    Ref<Transform> pivot;
    std::vector<Vector3> points;
    Color color;
    // Starts at -1 so that an Awake that never ran differs from one that saw the default count of
    // 0.
    int awakeSawCount = -1;
    bool awakeSawTarget = false;
    // The visitor decides what happens to each member; this list only pairs names with members.
    // The names must match the keys in the JSON, and a key not listed is refused as an unknown
    // field.
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("target", target);
        v("pivot", pivot);
        v("points", points);
        v("color", color);
    }
    void Awake() override {
        awakeSawCount = count;
        awakeSawTarget = static_cast<bool>(target);
    }
};

class Scenes : public vtest::EngineTest {
protected:
    EngineSettings Settings() override {
        content = vtest::MakeTempDir("vantage-content");
        // WriteScene creates only files, and opening a stream does not create missing folders, so
        // this one must exist beforehand.
        std::filesystem::create_directories(content / "scenes");
        auto s = EngineTest::Settings();
        s.contentRoot = content;
        return s;
    }
    void SetUp() override {
        EngineTest::SetUp();
        // Registration has to come before any load that names "Holder"; an unregistered type is
        // refused as unknown.
        ComponentRegistry::Instance().Register<Holder>("Holder");
    }
    void TearDown() override {
        // The engine is taken down first, so its content folder exists for as long as it runs.
        EngineTest::TearDown();
        std::filesystem::remove_all(content);
    }
    void WriteScene(const std::string& name, const std::string& json) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a load reads it.
        std::ofstream(content / "scenes" / (name + ".json")) << json;
    }
    std::filesystem::path content;
};

// A refers to "b", which comes later in the list, so the reference can only be resolved once B
// exists too. The pivot points to a component of the same object, not to the object itself.
const char* kTwoObjects = R"({"objects": [
  {"name": "A", "id": "a", "position": [1, 2, 3],
   "components": [{"type": "Holder", "fields": {"count": 7, "target": {"ref": "b"},
                   "pivot": {"ref": "b", "component": "Transform"},
                   "points": [[0,0,0],[1,1,1]], "color": "#B4B4B4"}}],
   "children": [{"name": "Child", "active": false}]},
  {"name": "B", "id": "b"}
]})";

TEST_F(Scenes, LoadSceneBuildsObjectsWithResolvedFieldsBeforeAwake) {
    WriteScene("One", kTwoObjects);
    SceneManager::LoadScene("One");
    EXPECT_EQ(GameObject::Find("A"), nullptr);  // switched in at the next frame
    Frames(1);
    GameObject* a = GameObject::Find("A");
    ASSERT_NE(a, nullptr);
    auto* h = a->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->awakeSawCount, 7);
    // B stands after A in the file, so this holds only if references are resolved before any Awake
    // runs.
    EXPECT_TRUE(h->awakeSawTarget);
    EXPECT_EQ(h->target.get(), GameObject::Find("B"));
    EXPECT_EQ(h->pivot.get(), GameObject::Find("B")->transform());
    EXPECT_EQ(h->points.size(), 2u);
    EXPECT_NEAR(h->color.r, 180.0f / 255, 1e-6);
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(GameObject::Find("Child"), nullptr);  // inactive objects are not found
    // A search from the parent's transform does reach an inactive child.
    EXPECT_NE(a->transform()->Find("Child"), nullptr);
}

TEST_F(Scenes, SingleLoadDestroysAllButSurvivors) {
    WriteScene("One", kTwoObjects);
    WriteScene("Two", R"({"objects": [{"name": "C"}]})");
    SceneManager::LoadScene("One");
    Frames(1);
    // Held through Ref because the second load destroys A, and a plain pointer to it would dangle.
    Ref<GameObject> kept(GameObject::Find("B"));
    Ref<GameObject> lost(GameObject::Find("A"));
    // The mark must be set before the frame that switches scenes, as that frame removes the
    // objects without it.
    Object::DontDestroyOnLoad(kept.get());
    SceneManager::LoadScene("Two");
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(lost);
    EXPECT_NE(GameObject::Find("C"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
    WriteScene("Two", R"({"objects": [{"name": "C"}]})");
    auto op = SceneManager::LoadSceneAsync("Two");
    // Cleared before a frame runs, so the scene has no chance to switch in first.
    op->allowSceneActivation = false;
    bool completed = false;
    op->OnCompleted([&](AsyncOperation&) { completed = true; });
    Frames(5);
    // The last tenth stands for activation: however many frames pass, progress stays at 0.9 while
    // activation is held back.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("C"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("C"), nullptr);
}

TEST_F(Scenes, BadContentGivesErrorNamingFileAndProblem) {
    struct Case {
        const char* json;
        // Only a part of the message is compared, so the wording around it can change.
        const char* problem;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Holder", "fields": {"speed": 1}}]}]})",
         "unknown field 'speed'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Holder", "fields": {"target": {"ref": "zz"}}}]}]})",
         "unknown id 'zz'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Holder", "fields": {"count": "many"}}]}]})",
         "expected a number"},
        {R"({"objects": [{"name": "X", "position": [1, 2]}]})", "list of 3 numbers"},
        {R"({"objects": [{"name": "X", "id": "d"}, {"name": "Y", "id": "d"}]})", "used twice"},
        {R"({"objects": [)", "not valid JSON"},
        {R"({"things": []})", "a scene is"},
        // Found by fuzzing: each of these ended the process instead of refusing the scene.
        {R"({"objects": [{"name": "X", "position": [-1e400, 0, 0]}]})", "number overflow"},
        {R"({"objects": [{"name": "X", "position": [1e300, 0, 0]}]})", "a number does not fit a float"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Holder", "fields": {"target": {"external": "x"}}}]}]})",
         "object 'X' component 'Holder' field 'target': bad external reference"},
        {R"({"objects": [{"name": "X", "id": "x", "components": [{"type": "Holder", "fields": {"target": {"ref": "x", "componentIndex": -1}}}]}]})",
         "\"componentIndex\" must be a whole number"},
        {R"({"objects": [{"name": "X", "id": "x", "components": [{"type": "Holder", "fields": {"target": {"ref": "x", "component": 3}}}]}]})",
         "\"component\" must be a type name"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the name expected in the message stays the same.
        WriteScene("Bad", c.json);
        try {
            SceneManager::LoadScene("Bad");
            // Reached only when LoadScene returns normally, since the error must come from the
            // call and not from a later frame.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
    // A missing file is reported with the same exception type as a faulty one.
    EXPECT_THROW(SceneManager::LoadScene("Missing"), ContentError);
    Frames(1);  // nothing half-built leaks into the frame
    // The objects in the faulty scenes are called X, so finding one would mean that a refused load
    // had left something behind.
    EXPECT_EQ(GameObject::Find("X"), nullptr);
}

TEST_F(Scenes, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    auto* outside = GameObject::Create("Outside");
    auto tpl = SceneLoader::ParseTemplate(Json::parse(R"({"root": {"name": "Npc", "id": "root",
        "components": [{"type": "Holder", "fields": {"target": {"ref": "head"}, "count": 3}}],
        "children": [{"name": "Head", "id": "head"}]}})"),
                                          "Npc", "templates/Npc.json");
    GameObject* first = Instantiate(*tpl);
    auto* h1 = first->GetComponent<Holder>();
    EXPECT_EQ(first->name(), "Npc(Clone)");
    EXPECT_EQ(h1->target.get(), first->transform()->Find("Head")->gameObject());
    // Gives the first clone a reference leaving its own hierarchy beside the one to its head, so
    // that the next copy has both kinds to deal with.
    h1->pivot = Ref<Transform>(outside->transform());

    // This copies the live object and not the template, so the pivot set above is part of what
    // gets copied.
    GameObject* second = Instantiate(first);
    auto* h2 = second->GetComponent<Holder>();
    EXPECT_EQ(h2->count, 3);
    EXPECT_EQ(h2->target.get(), second->transform()->Find("Head")->gameObject());  // into the copy
    // Had the reference been copied as it stood, both clones would point to the first one's head.
    EXPECT_NE(h2->target.get(), h1->target.get());
    EXPECT_EQ(h2->pivot.get(), outside->transform());  // outside the original: shared
    // The new target was in place before the copy's Awake ran.
    EXPECT_TRUE(h2->awakeSawTarget);
}

TEST_F(Scenes, InstantiateUnderParentUsesLocalPoseUnlessWorldStays) {
    auto* parent = GameObject::Create("P");
    parent->transform()->set_position({10, 0, 0});
    auto* original = GameObject::Create("O");
    original->transform()->set_position({1, 0, 0});
    // The original's position is taken as local to the parent: 10 + 1 = 11.
    EXPECT_EQ(Instantiate(original, parent->transform())->transform()->position(), Vector3(11, 0, 0));
    // With true the copy stays at its world position of 1, whatever the parent's position.
    EXPECT_EQ(Instantiate(original, parent->transform(), true)->transform()->position(), Vector3(1, 0, 0));
}

}  // namespace
