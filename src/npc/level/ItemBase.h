#pragma once
// The mark of an item the level placed (a bench, a fuel truck): its id and kind from the level
// file, for the scripts to read off whatever a shot hits. It has no behaviour of its own.
#include "engine/core/Component.h"
#include "npc/level/LevelModel.h"

namespace FPS::Scripts::Model::Level {

class ItemBase : public engine::Behaviour {
public:
    int Id = 0;
    NpcPath::ItemType type = NpcPath::ItemType::Static;

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("type", type);
    }
};

}  // namespace FPS::Scripts::Model::Level
