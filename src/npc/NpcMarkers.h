#pragma once
// Small marker behaviours of a person: the hit zone a shot reads, and the roots of the props
// (a prop is found among the NPC's descendants by its marker, so none is attached twice).
#include "engine/core/Component.h"

namespace FPS::Scripts::Npc {

// A hit zone on a bone with a collider. The scripts read both fields on whatever collider a
// shot hits.
class NpcInjuryLevel : public engine::Behaviour {
public:
    // 1 body and limbs, 2 neck and head.
    int Level = 1;
    // The owning NPC's Id, set by its Init.
    int NpcId = 0;

    template <class V>
    void Fields(V& v) {
        v("Level", Level);
        v("NpcId", NpcId);
    }
};

class NpcPhone : public engine::Behaviour {};
class NpcBriefcase : public engine::Behaviour {};
class NpcHat : public engine::Behaviour {};
class NpcMask : public engine::Behaviour {};
class NpcBomb : public engine::Behaviour {};

}  // namespace FPS::Scripts::Npc
