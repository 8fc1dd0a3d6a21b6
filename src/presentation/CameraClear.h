#pragma once
// Clears the screen's colour (not its depth) to black whenever it is enabled: the weapon
// camera's first frame shows no stale picture.
#include "engine/core/Component.h"

class CameraClear : public engine::Behaviour {
public:
    void OnEnable() override;
};
