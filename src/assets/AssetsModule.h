#pragma once

namespace engine::lua {
class Registry;
}

// The asset classes for the scripts: GlobalRes, Resources, and the engine's asset types
// (Texture2D, AudioClip, Material, Sprite, SpriteAtlas, TextAsset, DataAsset).
void RegisterAssetsLua(engine::lua::Registry& r);

// Player start-up, once the engine exists: reads the content folder's addressable catalog and
// adds the assets' Lua registration. A catalog that does not parse stops start-up: its message
// (naming the file and the place) goes to the log and to standard error, and the application
// quits with exit status 1. Calling it again is harmless.
void RegisterAssetsModule();
