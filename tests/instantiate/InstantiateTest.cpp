// Instantiate copies a live hierarchy object by object (a template asset's prefab, or a scene
// object): the copy must be what building the template straight from its file gives, down to
// every declared field, the remapped references and the order of Awake, OnEnable and Start; a
// reloaded template gives copies of its new content; a failed copy leaves nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiModule.h"
#include "WrittenForm.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// One log shared by all Probes, in call order. It outlives a test, so SetUp clears it, and
// Lifecycle clears it again before the calls it measures.
std::vector<std::string> g_lifecycle;

// A behaviour with a field of every kind a declaration can hold, which logs its lifecycle.
struct Probe : Behaviour {
    enum class Kind { Small, Large };
    // CheckFields refuses the value 13 while failCheck is on; at other times 13 is a plain value,
    // as in the live-object test.
    int count = 0;
    float speed = 0;
    std::string label;
    Kind kind = Kind::Small;
    Vector3 offset;
    Quaternion turn;
    Color tint;
    Rect area;
    std::vector<int> numbers;
    AnimationCurve curve;  // copied through its written form
    Ref<GameObject> target;
    Ref<Transform> pivot;
    Ref<Probe> peer;
    Ref<Object> anything;
    std::vector<Ref<Transform>> chain;
    AssetRef<Texture2D> texture;
    float limit_ = 1;
    // Static, so it acts on every Probe at once. It makes the setter throw a plain
    // std::invalid_argument rather than a ContentError, which shows what happens when an exception
    // from a component's own code interrupts a copy.
    static inline bool refuseLimit = false;

    float limit() const { return limit_; }
    void set_limit(float v) {
        if (refuseLimit) throw std::invalid_argument("Probe.limit refused");
        limit_ = v;
    }

    // The names given here are the keys used under "fields" in the templates below. A new kind of
    // field needs a member, a line here and a value in one of the templates before the comparisons
    // can say anything about it.
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("speed", speed);
        v("label", label);
        v("kind", kind);
        v("offset", offset);
        v("turn", turn);
        v("tint", tint);
        v("area", area);
        v("numbers", numbers);
        v("curve", curve);
        v("target", target);
        v("pivot", pivot);
        v("peer", peer);
        v("anything", anything);
        v("chain", chain);
        v("texture", texture);
        // Goes through the getter and setter instead of the member, so filling in a copy runs
        // set_limit and can be made to throw by refuseLimit.
        v("limit", Accessor(this, &Probe::limit, &Probe::set_limit));
    }
    static inline bool failCheck = false;
    // Needs both the switch and the value, so in a hierarchy with several Probes only the one
    // holding 13 fails. The text given to Fail names just the field; the instance, object path and
    // component in front of it are added by the caller.
    void CheckFields(ReadContext& ctx) const {
        if (failCheck && count == 13) ctx.Fail("field 'count': 13 is refused");
    }

    // Writes one line such as "Awake B target peer chain 1": the call, the object, a word for each
    // of target and peer that is set, and the length of chain. As the references are looked at
    // during the call, an object woken before its references were filled in would give a different
    // line.
    void Log(const char* what) {
        g_lifecycle.push_back(std::string(what) + " " + gameObject()->name() + (target ? " target" : "") +
                              (peer ? " peer" : "") + " chain " + std::to_string(chain.size()));
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
};

// A flat 2 by 2 square at height 0, made of two triangles that share the diagonal from vertex 1 to
// vertex 3.
constexpr const char* kFloorObj = "v 1 0 -1\nv -1 0 -1\nv -1 0 1\nv 1 0 1\nf 1 2 3\nf 1 3 4\n";

// The tests also pick entries of kCases by position (1 Nested, 2 Ragdoll, 3 Rendered, 4 Panel), so
// a new case belongs at the end.
struct Case {
    // Used as the prefab's file name and, with "(Clone)" added, as the expected name of a copy, so
    // it must equal the "name" inside root.
    const char* name;
    const char* root;  // the template's root object
};

// Templates with nested and inactive children, references to siblings, components and assets,
// disabled behaviours, physics bodies and joints, renderers, rect layouts and accessor fields.
const Case kCases[] = {
    {"Flat", R"({"name": "Flat", "layer": 3, "tag": "Player", "position": [1, 2, 3], "rotation": [10, 20, 30],
        "scale": [2, 2, 2], "components": [{"type": "Probe", "fields": {"count": 4, "speed": 1.5, "label": "flat",
        "kind": 1, "offset": [1, -2, 3.25], "turn": [0, 90, 0], "tint": "#FF8000C0", "area": [1, 2, 3, 4],
        "numbers": [1, 2, 3], "curve": [{"time": 0, "value": 0}, {"time": 1, "value": 2, "inTangent": "Infinity"}],
        "limit": 0.5}}]})"},
    {"Nested", R"({"name": "Nested", "id": "root", "components": [{"type": "Probe", "fields": {"label": "root",
        "target": {"ref": "b"}, "peer": {"ref": "b", "component": "Probe"}, "chain": [{"ref": "a", "component": "Transform"}, null,
        {"ref": "b", "componentIndex": 0}]}}],
        "children": [
          {"name": "A", "id": "a", "active": false, "position": [0, 1, 0], "rotation": [0.5, 0.5, 0.5, 0.5],
           "components": [{"type": "Probe", "enabled": false, "fields": {"label": "inactive", "pivot": {"ref": "root", "componentIndex": 0},
             "anything": {"ref": "b", "component": "Probe"}}}],
           "children": [{"name": "Deep", "components": [{"type": "Probe", "fields": {"target": {"ref": "root"}}}]}]},
          {"name": "B", "id": "b", "components": [{"type": "Probe", "fields": {"label": "b", "peer": {"ref": "root", "component": "Probe"},
             "target": {"ref": "a"}, "chain": [{"ref": "b", "componentIndex": 0}]}}]},
          {"name": "A", "components": [{"type": "Probe", "enabled": false}]}]})"},
    {"Ragdoll", R"({"name": "Ragdoll", "children": [
          {"name": "Hips", "id": "hips", "components": [{"type": "Rigidbody", "fields": {"mass": 3, "isKinematic": true}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 0.9, "direction": 2, "center": [0, 0.1, 0]}}]},
          {"name": "Leg", "position": [0, -0.5, 0], "components": [{"type": "Rigidbody", "fields": {"mass": 1.5, "drag": 0.5}},
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.2, 0.8, 0.2]}},
            {"type": "CharacterJoint", "fields": {"connectedBody": {"ref": "hips", "component": "Rigidbody"},
              "axis": [1, 0, 0], "swing1Limit": 40, "lowTwistLimit": -20}}]}]})"},
    {"Rendered", R"({"name": "Rendered", "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/floor.obj"}},
          {"type": "MeshRenderer", "fields": {"materials": ["resources/Materials/Default.mat", null], "lightmapIndex": 2,
            "lightmapScaleOffset": [1, 1, 0.5, 0.5]}},
          {"type": "Probe", "fields": {"texture": "resources/Textures/white.png"}}]})"},
    {"Panel", R"({"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
          "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.25, "interactable": false}}],
          "children": [{"name": "Label", "rect": {"pivot": [0, 1], "anchoredPosition": [5, -5]}, "components": [
            {"type": "CanvasGroup", "enabled": false, "fields": {"alpha": 2, "ignoreParentGroups": true}}]}]})"},
};

using vtest::Same;
using vtest::WriteOut;
using vtest::Written;

// Each test writes a template into the scratch folder, then gets objects from it in two ways:
// Prefab and Instantiate copy the loaded prefab, while FromFile builds from the file and serves as
// the reference to compare with.
class Instantiating : public vtest::WorldTest {
protected:
    void SetUp() override {
        // The modules are registered before the base SetUp brings up the engine, because the
        // physics world is made along with it.
        RegisterPhysicsModule();
        RegisterUiModule();
        WorldTest::SetUp();
        ComponentRegistry::Instance().Register<Probe>("Probe");
        // The mesh, texture and material that the "Rendered" template refers to; they have to be
        // in place before that template is loaded.
        Write("meshes/floor.obj", kFloorObj);
        Copy("resources/Textures/white.png", "resources/Textures/white.png");
        Copy("resources/Materials/Default.mat", "resources/Materials/Default.mat");
        g_lifecycle.clear();
        Probe::refuseLimit = Probe::failCheck = false;
    }
    void TearDown() override {
        // The switches are static and would otherwise stay on for the next test if this one ended
        // early.
        Probe::refuseLimit = Probe::failCheck = false;
        // Several tests write a template called "Nested", and one of them changes the loaded
        // prefab itself. Unloading makes the next test read its own file.
        Resources::UnloadUnusedAssets();
        WorldTest::TearDown();
    }

    // Only the file changes: a prefab already loaded under this name stays as it was until it is
    // unloaded. The root is pasted in as text, so it must be a complete JSON object.
    void WriteTemplate(const std::string& name, const std::string& root) {
        Write("resources/Prefabs/" + name + ".prefab", R"({"root": )" + root + "}");
    }
    // Gives the shared prefab, not a copy, so changes to it show in later copies. On bad content
    // it returns null and the message lands in errors.
    GameObject* Prefab(const std::string& name) { return Resources::Load<GameObject>("Prefabs/" + name); }
    // Built straight from the template's file, as a scene's objects are.
    GameObject* FromFile(const std::string& name) {
        // Goes round Resources, so the file is read anew on each call and no loaded prefab is
        // involved. Bad content comes out as a ContentError instead of a null result.
        auto tpl = SceneLoader::LoadTemplateFile(Scratch() / ("resources/Prefabs/" + name + ".prefab"), name);
        return Instantiate(*tpl);
    }
    // The lifecycle calls that `make` and the frame after it give.
    std::vector<std::string> Lifecycle(const std::function<GameObject*()>& make) {
        Frames(1);  // what earlier copies still had to start
        g_lifecycle.clear();
        // Awake and OnEnable are logged during this call, Start only in the frame that follows, so
        // both are needed for the full order.
        make();
        Frames(1);
        return g_lifecycle;
    }
};

TEST_F(Instantiating, CopiesOfATemplateEqualTheTemplateBuiltFromItsFile) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteTemplate(c.name, c.root);
        GameObject* prefab = Prefab(c.name);
        // A null prefab need not have left a message, hence the check before back() is called.
        ASSERT_NE(prefab, nullptr) << (errors.empty() ? "" : errors.back());

        GameObject* fromFile = nullptr;
        GameObject* copy = nullptr;
        // Both objects end up with the same "(Clone)" name, so the two logs can be compared line
        // by line, names included.
        auto fileCalls = Lifecycle([&] { return fromFile = FromFile(c.name); });
        auto copyCalls = Lifecycle([&] { return copy = Instantiate(prefab); });
        ASSERT_TRUE(fromFile && copy);
        EXPECT_EQ(copy->name(), std::string(c.name) + "(Clone)");
        EXPECT_TRUE(Same(WriteOut(*copy), WriteOut(*fromFile)));
        EXPECT_EQ(copyCalls, fileCalls);
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_FALSE(prefab->activeInHierarchy()) << "the prefab itself never wakes";
        // A second copy is made from the same prefab, not from the first copy.
        EXPECT_TRUE(Same(WriteOut(*Instantiate(prefab)), WriteOut(*fromFile)));
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Instantiating, ReferencesIntoTheCopyAreRemappedAndAssetsAndOutsideObjectsKept) {
    WriteTemplate("Nested", kCases[1].root);
    WriteTemplate("Rendered", kCases[3].root);
    GameObject* copy = Instantiate(Prefab("Nested"));
    // Two children are called "A"; Find gives the first, which is the inactive one with the child
    // "Deep".
    Transform* a = copy->transform()->Find("A");
    Transform* b = copy->transform()->Find("B");
    auto* root = copy->GetComponent<Probe>();
    auto* inA = a->GetComponent<Probe>();
    auto* inB = b->GetComponent<Probe>();
    EXPECT_EQ(root->target.get(), b->gameObject());
    EXPECT_EQ(root->peer.get(), inB);
    ASSERT_EQ(root->chain.size(), 3u);
    EXPECT_EQ(root->chain[0].get(), a);
    // A null entry keeps its place in the list, so the entries after it do not move up.
    EXPECT_EQ(root->chain[1].get(), nullptr);
    // The template names this one by componentIndex 0, which is the object's Transform.
    EXPECT_EQ(root->chain[2].get(), b);
    EXPECT_EQ(inA->pivot.get(), copy->transform());
    EXPECT_EQ(inA->anything.get(), inB);
    EXPECT_EQ(inB->peer.get(), root);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(inA->enabled());
    // No frame has run, so there is no Start yet. Each object gets Awake and OnEnable before the
    // next one's turn. The last line comes from the second "A", whose Probe is disabled: it gets
    // Awake but no OnEnable. The first "A" and "Deep" log nothing.
    EXPECT_EQ(g_lifecycle, std::vector<std::string>({"Awake Nested(Clone) target peer chain 3", "OnEnable Nested(Clone) target peer chain 3",
                                                     "Awake B target peer chain 1", "OnEnable B target peer chain 1",
                                                     "Awake A chain 0"}))
        << "every reference is set before the first Awake; the inactive part stays asleep";

    GameObject* prefab = Prefab("Rendered");
    GameObject* rendered = Instantiate(prefab);
    // Pointers are compared here: a copy shares the prefab's mesh and materials and does not
    // duplicate them.
    EXPECT_EQ(rendered->GetComponent<MeshFilter>()->sharedMesh(), prefab->GetComponent<MeshFilter>()->sharedMesh());
    EXPECT_EQ(rendered->GetComponent<MeshRenderer>()->sharedMaterials(), prefab->GetComponent<MeshRenderer>()->sharedMaterials());
    EXPECT_EQ(rendered->GetComponent<Probe>()->texture.get(), Resources::Load<Texture2D>("Textures/white"));
    EXPECT_EQ(rendered->GetComponent<Probe>()->texture.file(), "resources/Textures/white.png");
}

TEST_F(Instantiating, ACopyOfALiveObjectTakesItsStateAsItIsNow) {
    WriteTemplate("Nested", kCases[1].root);
    WriteTemplate("Rendered", kCases[3].root);
    WriteTemplate("Panel", kCases[4].root);
    WriteTemplate("Ragdoll", kCases[2].root);
    GameObject* outside = GameObject::Create("Outside");
    std::vector<GameObject*> originals;
    // The order of this list fixes the indices used below: 0 Nested, 1 Rendered, 2 Panel, 3
    // Ragdoll.
    for (const char* name : {"Nested", "Rendered", "Panel", "Ragdoll"}) originals.push_back(Instantiate(Prefab(name)));
    Frames(1);

    // Changed by code after it was made: values, switches, references out of it and into it,
    // an asset of its own, a destroyed part, parts added at run time.
    GameObject* nested = originals[0];
    auto* probe = nested->GetComponent<Probe>();
    probe->count = 13;
    probe->label = "changed";
    probe->set_limit(7);
    probe->anything = Ref<Object>(outside);
    probe->pivot = Ref<Transform>(outside->transform());
    // This target lies inside the hierarchy, unlike the two references set just above, so the copy
    // must point to its own "Deep".
    probe->chain.push_back(Ref<Transform>(nested->transform()->Find("A")->Find("Deep")));
    // Made in memory and owned by the test, with no file to load it from again; the copy has to
    // refer to this very texture.
    auto runtime = std::make_unique<Texture2D>(2, 2);
    runtime->set_name("runtime");
    probe->texture.Set(runtime.get());
    nested->transform()->Find("B")->gameObject()->SetActive(false);
    nested->transform()->Find("A")->GetComponent<Probe>()->set_enabled(true);
    GameObject::Create("Added")->transform()->SetParent(nested->transform(), false);
    // The children are now A, B, A, Added, so index 2 is the second "A". DestroyImmediate removes
    // it at once, before the copies are made.
    Object::DestroyImmediate(nested->transform()->GetChild(2)->gameObject());  // the second "A"
    originals[1]->GetComponent<MeshRenderer>()->material();                      // a copy of its own
    originals[2]->GetComponent<CanvasGroup>()->set_alpha(0.75f);
    originals[3]->transform()->Find("Leg")->GetComponent<Rigidbody>()->set_mass(9);
    originals[3]->transform()->set_localRotation(Quaternion::Euler(0, 45, 0));

    for (GameObject* original : originals) {
        SCOPED_TRACE(original->name());
        GameObject* copy = Instantiate(original);
        Written was = WriteOut(*original), got = WriteOut(*copy);
        // The originals are copies themselves, so "Nested(Clone)" gives "Nested(Clone)(Clone)".
        // Once that is checked, the name is set equal so that Same compares everything else.
        EXPECT_EQ(got.json["name"], was.json["name"].get<std::string>() + "(Clone)");
        got.json["name"] = was.json["name"];
        EXPECT_TRUE(Same(got, was));
    }
    EXPECT_EQ(Instantiate(nested)->GetComponent<Probe>()->anything.get(), outside);
    EXPECT_EQ(Instantiate(nested)->GetComponent<Probe>()->texture.get(), runtime.get());
}

TEST_F(Instantiating, ACopyMadeUnderItsOwnOriginalDoesNotCopyItself) {
    WriteTemplate("Nested", kCases[1].root);
    GameObject* original = Instantiate(Prefab("Nested"));
    // Written out before the first copy, because afterwards the original has that copy as an extra
    // child.
    Written before = WriteOut(*original);
    GameObject* copy = Instantiate(original, original->transform());
    EXPECT_EQ(copy->transform()->parent(), original->transform());
    Written got = WriteOut(*copy);
    got.json["name"] = before.json["name"];
    EXPECT_TRUE(Same(got, before));
    Transform* deep = original->transform()->Find("A/Deep");
    // The new parent is itself part of what is being copied, so the set of objects to copy must
    // not grow as the copy is attached.
    copy = Instantiate(original, deep);
    EXPECT_EQ(copy->transform()->parent(), deep);
    EXPECT_EQ(copy->transform()->Find("A/Deep")->childCount(), 0) << "the copy is not part of itself";
    // The three children of the template, A, B and A, plus the first copy make 4.
    EXPECT_EQ(copy->transform()->childCount(), 4) << "the first copy, a child of the original by then, is copied";
}

TEST_F(Instantiating, AReloadedTemplateGivesCopiesOfItsNewContent) {
    WriteTemplate("Crate", R"({"name": "Crate", "components": [{"type": "Probe", "fields": {"label": "old"}}]})");
    GameObject* old = Instantiate(Prefab("Crate"));
    EXPECT_EQ(old->GetComponent<Probe>()->label, "old");
    WriteTemplate("Crate", R"({"name": "Crate", "children": [{"name": "Lid"}],
        "components": [{"type": "Probe", "fields": {"label": "new"}}]})");
    EXPECT_EQ(Instantiate(Prefab("Crate"))->GetComponent<Probe>()->label, "old") << "still loaded: the same prefab";

    // The old copy is still alive here and does not keep its prefab loaded, so the next load reads
    // the rewritten file.
    Resources::UnloadUnusedAssets();
    GameObject* fresh = Instantiate(Prefab("Crate"));
    EXPECT_EQ(fresh->GetComponent<Probe>()->label, "new");
    EXPECT_NE(fresh->transform()->Find("Lid"), nullptr);
    EXPECT_EQ(old->GetComponent<Probe>()->label, "old") << "copies already made keep what they were made of";
}

TEST_F(Instantiating, ABadTemplateFailsWhereItAlwaysDidWithTheSameError) {
    // The fault sits in a child, so the message has to give the path "Bad/Bone" and not just the
    // root.
    WriteTemplate("Bad", R"({"name": "Bad", "children": [{"name": "Bone", "components": [{"type": "Probe", "fields": {"count": "x"}}]}]})");
    EXPECT_EQ(Prefab("Bad"), nullptr) << "the load fails, before any copy";
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("resources/Prefabs/Bad.prefab"), std::string::npos) << errors.back();
    EXPECT_NE(errors.back().find("object 'Bad/Bone' component 'Probe' field 'count': expected a number"), std::string::npos)
        << errors.back();
    // The same content error reaches the caller as an exception on this path, while Prefab
    // reported it through errors.
    try {
        FromFile("Bad");
        ADD_FAILURE() << "built";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.prefab: object 'Bad/Bone' component 'Probe' field 'count': expected a number"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(GameObject::Find("Bad(Clone)"), nullptr);
}

TEST_F(Instantiating, ACopyThatFailsLeavesNothingAndNamesThePart) {
    WriteTemplate("Nested", kCases[1].root);
    GameObject* prefab = Prefab("Nested");
    // Set on the loaded prefab, and on a child rather than the root, so the expected message must
    // name "Nested/B".
    prefab->transform()->Find("B")->GetComponent<Probe>()->count = 13;
    // Counted once the prefab is loaded, so that any difference later comes from the failed copies
    // alone.
    size_t roots = engine_->SceneForNewObjects()->GetRootGameObjects().size();

    Probe::failCheck = true;
    try {
        Instantiate(prefab);
        ADD_FAILURE() << "copied";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "instance of 'Nested': object 'Nested/B' component 'Probe': field 'count': 13 is refused");
    }
    // Turned off first, so that the next failure can only come from the setter.
    Probe::failCheck = false;
    Probe::refuseLimit = true;
    // The setter's exception keeps its own type; it is not turned into a ContentError as the
    // failed check was.
    EXPECT_THROW(Instantiate(prefab), std::invalid_argument);
    Probe::refuseLimit = false;

    EXPECT_EQ(engine_->SceneForNewObjects()->GetRootGameObjects().size(), roots);
    // A frame gives any object left behind the chance to run Start and so show up in the log.
    Frames(1);
    EXPECT_TRUE(g_lifecycle.empty()) << "nothing of a failed copy woke: " << g_lifecycle.front();
    // The failures did no harm to the prefab: with both switches off it can be copied again, even
    // with its count of 13.
    EXPECT_NE(Instantiate(prefab), nullptr);
}

}  // namespace
