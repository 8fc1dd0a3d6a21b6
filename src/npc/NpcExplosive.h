#pragma once
// An explosive prop of a level: it only tracks its state and gives the haptic pulse when it
// blows up; its visual effect is the level script's. The level script adds it to the prop's
// object and calls Init itself (the NPC system makes people and vehicles only).
#include "npc/NpcBase.h"

namespace FPS::Scripts::Npc {

class NpcExplosive : public NpcBase {
protected:
    void Born(int type) override;
    void Idle(int type) override;
};

}  // namespace FPS::Scripts::Npc
