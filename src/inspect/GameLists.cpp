/*
 * Builds two JSON lists for the inspector by reading live game state at the moment of the call.
 * For the views, each open view's transform tree is walked depth first into one flat array of
 * boxes, parents before children. For the modules, a Lua table is iterated on the game's own Lua
 * stack, which is left as it was found. A missing manager or service gives an empty list.
 */
#include "inspect/GameLists.h"

#include <algorithm>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/inspect/ObjectJson.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "launch/LuaService.h"
#include "launch/UIManager.h"

namespace inspect {

namespace {

void Boxes(const engine::Transform* t, Json& out) {
    const engine::GameObject* go = t->gameObject();
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(t)) {
        if (auto onScreen = engine::RectTransformUtility::GetScreenRect(*rect)) {
            const auto* group = go->GetComponentInParent<engine::CanvasGroup>();
            // A box is listed even when hidden, and only this flag tells. An active object under a
            // canvas group whose effective alpha is 0 counts as not shown.
            bool shown = go->activeInHierarchy() && (!group || group->EffectiveAlpha() > 0);
            Json box = {{"id", go->GetInstanceID()},
                        {"name", go->name()},
                        {"rect", Json::array({onScreen->x, onScreen->y, onScreen->width, onScreen->height})},
                        {"active", shown}};
            if (const auto* text = go->GetComponent<engine::Text>()) box["text"] = text->text;
            out.push_back(std::move(box));
        }
    }
    for (int i = 0; i < t->childCount(); ++i) Boxes(t->GetChild(i), out);
}

}  // namespace

Json OpenViewsJson() {
    Json views = Json::array();
    if (UIManager* ui = UIManager::Instance()) {
        for (const std::string& path : ui->OpenPaths()) {
            engine::GameObject* view = ui->GetView(path);
            Json boxes = Json::array();
            if (view) Boxes(view->transform(), boxes);
            views.push_back({{"path", path}, {"object", engine::RefJson(view)}, {"boxes", std::move(boxes)}});
        }
    }
    return {{"screen", Json::array({engine::Screen::width(), engine::Screen::height()})}, {"views", std::move(views)}};
}

Json LuaModulesJson() {
    LuaService* service = LuaService::Instance();
    if (!service || !service->svr || !service->svr->started()) return {{"ready", false}, {"modules", Json::array()}};
    lua_State* L = service->svr->state().L();
    std::vector<std::string> names;
    int top = lua_gettop(L);
    // package.loaded as the registry holds it, read raw: no metamethod of the game's runs.
    if (lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE) == LUA_TTABLE) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The type is tested before lua_tostring because that call turns a number key into a
            // string in place, which would confuse the next lua_next.
            if (lua_type(L, -2) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
    }
    // Also drops the value lua_getfield pushed, whether it was a table or not.
    lua_settop(L, top);
    std::sort(names.begin(), names.end());
    return {{"ready", service->isReady()}, {"modules", names}};
}

}  // namespace inspect
