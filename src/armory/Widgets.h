#pragma once
// Finding the widgets of a list entry or row below it by path. A missing widget is an error to
// the script naming the behaviour and the path.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/lua/Error.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Sprite.h"

namespace FPS::Scripts::UI::Armory {

// The component T (named `typeName` in the error) on the object at `path` below `root` ("" for
// the root itself).
template <class T>
T* RequireWidget(const engine::Component& root, const std::string& path, const std::string& who,
                 const char* typeName) {
    engine::Transform* at = path.empty() ? root.transform() : root.transform()->Find(path);
    if (!at) throw engine::lua::Error(who + ": has no child \"" + path + "\"");
    T* widget = at->gameObject()->GetComponent<T>();
    if (!widget) {
        throw engine::lua::Error(who + ": \"" + (path.empty() ? at->gameObject()->name() : path) + "\" has no " + typeName);
    }
    return widget;
}

// The rectangle at `path` below `root`.
inline engine::RectTransform* RequireRect(const engine::Component& root, const std::string& path, const std::string& who) {
    engine::Transform* at = path.empty() ? root.transform() : root.transform()->Find(path);
    if (!at) throw engine::lua::Error(who + ": has no child \"" + path + "\"");
    auto* rect = dynamic_cast<engine::RectTransform*>(at);
    if (!rect) throw engine::lua::Error(who + ": \"" + path + "\" is not a UI rectangle");
    return rect;
}

// Entry `index` of a sprite list; an error naming the list and its size when there is none.
inline engine::Sprite* RequireSprite(const std::vector<engine::AssetRef<engine::Sprite>>& list, long long index,
                                     const std::string& who, const char* listName) {
    if (index < 0 || index >= static_cast<long long>(list.size())) {
        throw engine::lua::Error(who + ": " + listName + " has no sprite " + std::to_string(index) + " (it holds " +
                                 std::to_string(list.size()) + ")");
    }
    return list[static_cast<size_t>(index)].get();
}

}  // namespace FPS::Scripts::UI::Armory
