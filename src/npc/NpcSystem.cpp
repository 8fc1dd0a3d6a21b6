/*
 * Turns NPC descriptions into placed NPCs and recycles their objects through stacks held per
 * template path. A script table is checked key by key into an NpcDescription, while C++ callers
 * pass one ready made; both then go through Create, which takes a parked object or instantiates
 * the template, and the hat, mask and bomb are put on afterwards. PushGameObject closes the loop
 * by returning an object to the stack that TakeParked later pops from. Bad input and templates
 * that do not load surface as exceptions.
 */
#include "npc/NpcSystem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "assets/GlobalRes.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "npc/NpcBase.h"
#include "npc/NpcCars.h"
#include "npc/NpcPerson.h"

namespace FPS::Scripts::Npc {

using engine::GameObject;
using engine::Log;
namespace lua = engine::lua;

engine::Ref<NpcSystem> NpcSystem::_instance;

namespace {

constexpr const char* kWhat = "NpcSystem.GenerateNpcByConfig";

// Being noreturn is what lets ReadInt end in a call to this without a return statement of its own.
[[noreturn]] void Fail(const std::string& key, const std::string& problem) {
    throw std::runtime_error(std::string(kWhat) + ": \"" + key + "\" " + problem);
}

// Narrows the half-open range [b, e) from both ends: for "  40 " b stops at 2 and e at 4, giving
// "40". Text that is all whitespace ends with b equal to e and gives an empty string. The casts
// matter because isspace is undefined for negative char values.
std::string Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool Blank(const std::string& s) { return Trimmed(s).empty(); }

// A value taken to text and read as a 32-bit integer: a whole number (40 or 40.0), or text
// holding one ("40"); 1.5, "1.5" and anything else are refused.
int ReadInt(const lua::Table& table, const char* key) {
    lua::Value v = table.Get<lua::Value>(key);
    if (v.type() == LUA_TNUMBER) {
        long long n = 0;
        try {
            n = v.As<long long>();
        } catch (const std::exception&) {
            Fail(key, "must be a whole number, got " + v.As<std::string>());
        }
        // Checked while still 64 bits wide, since the cast below would silently change the value:
        // 2147483648 is refused here, 2147483647 passes.
        if (n < INT32_MIN || n > INT32_MAX) Fail(key, "does not fit a 32-bit integer: " + std::to_string(n));
        return static_cast<int>(n);
    }
    if (v.type() == LUA_TSTRING) {
        std::string text = Trimmed(v.As<std::string>());
        int n = 0;
        // from_chars does not accept a leading plus sign, so one is stepped over: "+40" is parsed
        // from the "4".
        const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
        const char* last = text.data() + text.size();
        auto [end, ec] = std::from_chars(first, last, n);
        // from_chars stops at the first character it cannot use, so success alone is not enough:
        // "1.5" yields 1 with end at the dot, and only end != last refuses it. A number too large
        // for int is reported through ec.
        if (text.empty() || ec != std::errc() || end != last) Fail(key, "must be a whole number, got \"" + text + "\"");
        return n;
    }
    Fail(key, v.isNil() ? "is missing" : "must be a whole number, got a " + v.typeName());
}

engine::Vector3 ReadVector(const lua::Table& table, const char* key) {
    lua::Value v = table.Get<lua::Value>(key);
    if (v.isNil()) Fail(key, "is missing");
    if (!v.Is<engine::Vector3>()) Fail(key, "must be a Vector3, got a " + v.typeName());
    return v.As<engine::Vector3>();
}

std::optional<std::string> ReadOptionalText(const lua::Table& table, const char* key) {
    lua::Value v = table.Get<lua::Value>(key);
    if (v.isNil()) return std::nullopt;
    if (v.type() != LUA_TSTRING) Fail(key, "must be text, got a " + v.typeName());
    return v.As<std::string>();
}

// A flag that is absent (false) or a boolean; anything else is refused.
bool ReadFlag(const lua::Table& table, const char* key) {
    lua::Value v = table.Get<lua::Value>(key);
    if (v.isNil()) return false;
    if (v.type() != LUA_TBOOLEAN) Fail(key, "must be a boolean, got a " + v.typeName());
    return v.As<bool>();
}

bool IsPersonType(int type) { return type == static_cast<int>(NpcBase::NpcType::PERSON); }

}  // namespace

void NpcSystem::Awake() { _instance = this; }

void NpcSystem::OnDestroy() {
    // If another system has woken since, the instance is already that one and must stay
    // registered.
    if (Instance() == this) _instance = nullptr;
}

engine::GameObject* NpcSystem::LoadTemplate(const std::string& path) {
    const std::string key = RES_PREFIX + path + TEMPLATE_SUFFIX;
    auto* original = GlobalRes::Load<GameObject>(key);
    if (!original) throw std::runtime_error("NpcSystem: the NPC template '" + key + "' could not be loaded");
    return original;
}

// Every required key is read before Create, so a bad one throws while the pool and the scene are
// still untouched.
NpcBase* NpcSystem::GenerateNpcByConfig(const lua::Table& table) {
    if (!table.valid()) throw std::runtime_error(std::string(kWhat) + ": the description must be a table");
    NpcDescription d;
    d.id = ReadInt(table, "id");
    lua::Value path = table.Get<lua::Value>("path");
    if (path.type() != LUA_TSTRING) Fail("path", path.isNil() ? "is missing" : "must be text, got a " + path.typeName());
    d.path = path.As<std::string>();
    d.texturePath = ReadOptionalText(table, "texturePath");
    d.type = ReadInt(table, "type");
    d.position = ReadVector(table, "position");
    d.eulerAngles = ReadVector(table, "eulerAngles");
    d.scale = ReadVector(table, "scale");
    NpcBase* npc = Create(d);
    // The props come after the NPC is placed, each read as it is applied.
    if (ReadFlag(table, "hat")) npc->Hat();
    if (ReadFlag(table, "mask")) npc->Mask();
    if (ReadFlag(table, "bomb")) npc->BodyBomb();
    return npc;
}

NpcBase* NpcSystem::GenerateNpc(const NpcDescription& description) {
    NpcBase* npc = Create(description);
    if (description.hat) npc->Hat();
    if (description.mask) npc->Mask();
    if (description.bomb) npc->BodyBomb();
    return npc;
}

NpcBase* NpcSystem::Create(const NpcDescription& d) {
    const bool person = IsPersonType(d.type);
    NpcBase* npc = nullptr;
    // The object is off its stack from here on, so no other creation can be given it while it is
    // in play.
    GameObject* obj = TakeParked(d.path);
    if (obj) {
        NpcBase* parked = obj->GetComponent<NpcBase>();
        // dynamic_cast of a null pointer gives null, so an object that has lost its NPC behaviour
        // counts as the wrong kind too.
        bool sameKind = person ? dynamic_cast<NpcPerson*>(parked) != nullptr : dynamic_cast<NpcCars*>(parked) != nullptr;
        if (sameKind) {
            npc = parked;
        } else {
            // Parked as another kind of NPC (the same template made a vehicle, say): it cannot
            // come back as this one without running creation again, so it goes.
            engine::Object::Destroy(obj);
            // Clearing obj sends the code below into the branch that instantiates the template.
            obj = nullptr;
        }
    }
    if (obj) {
        // A parked object is inactive, and making it ready again touches only active parts.
        obj->transform()->SetParent(nullptr, true);
        obj->SetActive(true);
        Log::Info("npc======= " + obj->name() + " (GameObject)");
        npc->ResetForReuse();
    } else {
        GameObject* original = LoadTemplate(d.path);
        obj = engine::Instantiate(original);
        Log::Info("npc======= " + obj->name() + " (GameObject)");
        if (person) npc = obj->AddComponent<NpcPerson>();
        else npc = obj->AddComponent<NpcCars>();
    }
    npc->Init(d.id, d.path);
    if (d.texturePath && !Blank(*d.texturePath)) npc->SetTexture(RES_PREFIX + *d.texturePath + TEXTURE_SUFFIX);
    engine::Transform* t = obj->transform();
    // Set for new and reused objects alike, which replaces the pose a parked one kept from where
    // it was deactivated.
    t->set_position(d.position);
    t->set_eulerAngles(d.eulerAngles);
    t->set_localScale(d.scale);
    return npc;
}

// Pops from the back until a usable object turns up, discarding dead entries for good: with A, B,
// C parked in that order and C destroyed, C is dropped, B is returned and A stays. An emptied
// stack keeps its map entry.
engine::GameObject* NpcSystem::TakeParked(const std::string& path) {
    auto it = _npcDict.find(path);
    if (it == _npcDict.end()) return nullptr;
    auto& stack = it->second;
    while (!stack.empty()) {
        GameObject* obj = stack.back().get();
        stack.pop_back();
        // An object destroyed while parked (with its scene, or by a script) is skipped.
        if (obj && !obj->IsDestroyRequested()) return obj;
    }
    return nullptr;
}

void NpcSystem::PushGameObject(GameObject* obj) {
    if (!obj || obj->IsDestroyRequested()) return;
    NpcBase* npc = obj->GetComponent<NpcBase>();
    if (!npc) {
        engine::Object::Destroy(obj);
        return;
    }
    auto& stack = _npcDict[npc->Path];
    // A second entry for the same object would let two later creations receive it at once.
    if (std::any_of(stack.begin(), stack.end(), [obj](const auto& parked) { return parked.get() == obj; })) return;
    // Nothing of this life may fire once the object is parked: its reactions and the tweens
    // that move it end now.
    npc->RemoveExceptRespTimer();
    engine::Tweens::Kill(obj->transform());
    obj->SetActive(false);
    stack.emplace_back(obj);
}

engine::GameObject* NpcSystem::PopGameObject(const std::string& path) {
    // A parked object is returned without ResetForReuse or activation, unlike in Create; the
    // caller has to do both.
    if (GameObject* parked = TakeParked(path)) return parked;
    // Leaves an existing stack alone and otherwise adds an empty one, which remains even if
    // loading the template then throws.
    _npcDict.try_emplace(path);
    GameObject* original = LoadTemplate(path);
    Log::Info("go========== " + original->name());
    GameObject* obj = engine::Instantiate(original);
    obj->transform()->SetParent(transform(), true);
    obj->SetActive(true);
    return obj;
}

// Counts without pruning: entries of destroyed objects are passed over here and leave the stack
// only when TakeParked reaches them. The alive test comes first because the second test
// dereferences the entry.
size_t NpcSystem::ParkedCount(const std::string& path) const {
    auto it = _npcDict.find(path);
    if (it == _npcDict.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](const auto& r) {
        return r.alive() && !r->IsDestroyRequested();
    }));
}

}  // namespace FPS::Scripts::Npc
