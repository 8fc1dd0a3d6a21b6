#pragma once
// Sits on the developer tool panel and hides it on its first frame: the panel is never shown in
// the game.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class GmToolSetActive : public engine::Behaviour {
protected:
    void Start() override { gameObject()->SetActive(false); }
};
