/*
 * Starts a prop through Idle, then restores BORN as its reported state.
 */
#include "npc/NpcExplosive.h"

namespace FPS::Scripts::Npc {

void NpcExplosive::Born(int type) {
    Idle(type);
    currentState = NpcState::BORN;
}

void NpcExplosive::Idle(int) { EnterState(NpcState::IDLE); }

}  // namespace FPS::Scripts::Npc
