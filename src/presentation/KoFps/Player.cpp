/*
 * Calls onBreath each frame while breath is on and it is set.
 */
#include "presentation/KoFps/Player.h"

namespace FPS::Scripts::KoFps {

void Player::Update() {
    if (breath && onBreath) onBreath();
}

}  // namespace FPS::Scripts::KoFps
