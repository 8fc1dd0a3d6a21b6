/*
 * Owns the player data tables and drives them from loading to saving. Initialize lists the tables,
 * loads them, runs their second initialisation pass and then creates the scene object whose
 * callbacks save them. From there the engine's callbacks drive the saving: a late update saves one
 * table in turn, a pause or quit saves the whole list. All of it works on one shared state object,
 * which the reset replaces.
 */
#include "config/DataBase.h"

#include "config/GunTable.h"
#include "config/ItemTable.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "util/ProcessWide.h"

namespace FPS::Scripts::Data {

// The save points: a behaviour on a persistent scene object, so that it hears every frame, the
// pause and the quit.
class DataBaseSaver : public engine::Behaviour {
public:
    void LateUpdate() override { DataBase::Save(); }
    void OnApplicationPause(bool paused) override {
        if (paused) DataBase::SaveAll();
    }
    void OnApplicationQuit() override { DataBase::SaveAll(); }
};

namespace {

// The list's raw pointers refer to the tables owned here, so owners and list must be replaced
// together.
struct Tables {
    std::unique_ptr<GunTable> gun = std::make_unique<GunTable>();
    std::unique_ptr<ItemTable> item = std::make_unique<ItemTable>();
    std::vector<IDataTable*> list;
    engine::Ref<DataBaseSaver> saver;
};

Tables& State() {
    static Tables tables;
    return tables;
}

void StartSaver() {
    auto& saver = State().saver;
    // A repeated Initialize keeps the saver it has; without a current engine none is created.
    if (saver || !engine::Engine::HasCurrent()) return;
    auto* go = engine::GameObject::Create("DataBase");
    if (engine::Application::isPlaying()) engine::Object::DontDestroyOnLoad(go);
    saver = go->AddComponent<DataBaseSaver>();
}

}  // namespace

int DataBase::SAVE_FLAG = 0;

std::vector<IDataTable*>& DataBase::TABLE_LIST() { return State().list; }
GunTable& DataBase::GUN() { return *State().gun; }
ItemTable& DataBase::ITEM() { return *State().item; }

void DataBase::Initialize() {
    TABLE_LIST() = {State().gun.get(), State().item.get()};
    Load();
    StartSaver();
}

void DataBase::Load() {
    for (IDataTable* table : TABLE_LIST()) table->Load();
    PostInit();
}

// A separate pass after loading, so a table's PostInit runs when every listed table has loaded.
void DataBase::PostInit() {
    for (IDataTable* table : TABLE_LIST()) table->PostInit();
}

void DataBase::Save() {
    auto& list = TABLE_LIST();
    if (list.empty()) return;
    // With two tables the index goes 0, 1, 2, and the 2 wraps to 0 here on the next call.
    if (SAVE_FLAG < 0 || SAVE_FLAG >= static_cast<int>(list.size())) SAVE_FLAG = 0;
    list[static_cast<size_t>(SAVE_FLAG)]->Save();
    ++SAVE_FLAG;
}

void DataBase::SaveAll() {
    for (IDataTable* table : TABLE_LIST()) table->Save();
}

void DataBase::ResetForNewProcess() {
    // Must come before the state is replaced, which drops the reference to the saver.
    if (State().saver) engine::Object::Destroy(State().saver->gameObject());
    State() = Tables{};
    SAVE_FLAG = 0;
}

}  // namespace FPS::Scripts::Data

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("DataBase", &FPS::Scripts::Data::DataBase::ResetForNewProcess);
}  // namespace
