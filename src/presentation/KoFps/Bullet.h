#pragma once
// Marks the bullet model of a weapon; it does nothing itself.
#include "engine/core/Component.h"

namespace FPS::Scripts::KoFps {

class Bullet : public engine::Behaviour {};

}  // namespace FPS::Scripts::KoFps
