#pragma once
// A text label: the state the game sets (the text, its colour and size), nothing drawn.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Text : public Behaviour {
public:
    std::string text;
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    int fontSize = 14;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
    }
};

}  // namespace engine
