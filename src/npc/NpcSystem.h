#pragma once
// The factory that turns an NPC description from the level scripts into a live NPC, and the
// pool where NPC objects taken out of play are parked, per template, until a later creation of
// the same template takes them again. One lives on a scene object of the shooting scene and is
// reached through NpcSystem.Instance, which reads as nothing once that object is gone.
//
// Reuse: a creation takes the most recently parked object of its template when there is one,
// activates it, makes it ready again through the NPC's ResetForReuse (creation is not run a
// second time: no second set of hit zones, no second engine sound) and then initialises and
// places it as a new one. Parking cancels what the NPC still had pending in its previous life
// (its reactions, the tweens moving it) before the object goes inactive.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Value.h"
#include "engine/math/Vector.h"

namespace FPS::Scripts::Npc {

class NpcBase;

// One NPC to create, as the description table gives it (keys "id", "path", "texturePath",
// "type", "position", "eulerAngles", "scale", "hat", "mask", "bomb").
struct NpcDescription {
    int id = 0;
    // Template path below "Assets/FPS/Res/" without ".prefab".
    std::string path;
    // Texture path below "Assets/FPS/Res/" without ".png"; none, empty or blank sets no texture.
    std::optional<std::string> texturePath;
    // 0 a person; any other value a vehicle.
    int type = 0;
    engine::Vector3 position;
    engine::Vector3 eulerAngles;
    engine::Vector3 scale;
    bool hat = false;
    bool mask = false;
    bool bomb = false;
};

class NpcSystem : public engine::Behaviour {
public:
    static constexpr const char* RES_PREFIX = "Assets/FPS/Res/";
    static constexpr const char* TEMPLATE_SUFFIX = ".prefab";
    static constexpr const char* TEXTURE_SUFFIX = ".png";

    // The system of the running scene: set when its object wakes, nothing once it is destroyed.
    static NpcSystem* Instance() { return _instance.get(); }

    // The default person and vehicle templates (the operations take the path from the
    // description).
    std::string path_npc1 = "Targets/SAMcharacter/npc_person";
    std::string path_npc2 = "Targets/npc_car";
    // Parked NPC objects per template path, the most recently parked last.
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> _npcDict;

    template <class V>
    void Fields(V& v) {
        v("path_npc1", path_npc1);
        v("path_npc2", path_npc2);
    }

    void Awake() override;
    void OnDestroy() override;

    // Creates the NPC a description table asks for and returns it. Errors go to the script: a
    // missing or non-integral "id" or "type", a missing "path", a vector key that is missing or
    // no vector, a "texturePath" that is no text (all before anything is created); a template
    // that does not load (nothing is created); "hat", "mask" or "bomb" present but not a
    // boolean (the NPC is created and placed by then).
    NpcBase* GenerateNpcByConfig(const engine::lua::Table& table);
    // The same from C++.
    NpcBase* GenerateNpc(const NpcDescription& description);

    // Parks an NPC object under its template path (its stack is made if there is none yet):
    // what its previous life left pending is cancelled, then it is deactivated where it stands.
    // An object without an NPC behaviour of its own is destroyed instead. Nothing, or an object
    // already parked, is ignored.
    void PushGameObject(engine::GameObject* obj);
    // The most recently parked object of `path`, unchanged (still inactive); without one, a new
    // instance of the template attached to this system's object, active and not on any stack.
    // Throws when the template does not load.
    engine::GameObject* PopGameObject(const std::string& path);

    // Objects parked for `path` that still exist.
    size_t ParkedCount(const std::string& path) const;

private:
    // Steps 2 to 7 of a creation: an object (parked or new) with its NPC behaviour, initialised,
    // textured and placed.
    NpcBase* Create(const NpcDescription& description);
    // The most recently parked object of `path` still alive, taken off its stack; or nothing.
    engine::GameObject* TakeParked(const std::string& path);
    // The template object of `path`; throws naming the key when it does not load.
    static engine::GameObject* LoadTemplate(const std::string& path);

    static engine::Ref<NpcSystem> _instance;
};

}  // namespace FPS::Scripts::Npc
