#pragma once
// Built-in resources: assets found by their path inside the content folder's "resources/"
// folder, without extension ("Lua/start" is resources/Lua/start.lua). Loaded assets stay
// until they are unloaded or their engine ends: each engine has its own (Engine::Get), and
// loading needs a running engine.
#include <memory>
#include <optional>
#include <string>

#include "engine/async/AsyncOperation.h"
#include "engine/resources/Asset.h"

namespace engine {

class AssetRecord;

// An asynchronous built-in resource load; `asset` is set when it is done (null if not found).
class ResourceRequest : public AsyncOperation {
public:
    Object* asset() const { return asset_.get(); }
    template <class T>
    T* assetAs() const {
        return dynamic_cast<T*>(asset());
    }

private:
    friend class Resources;
    Ref<Object> asset_;
};

class Resources {
public:
    static constexpr const char* kFolder = "resources";

    // The asset at `path` loadable as `type`, or null when there is none. A file that exists but
    // cannot be read is logged as an error and gives null as well.
    static Object* Load(const std::string& path, const std::string& type = "Object");
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(Load(path, TypeName<T>::value));
    }
    // Completes in the next frame's resumption slot (at once when no engine runs).
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path, const std::string& type = "Object");
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
        return LoadAsync(path, TypeName<T>::value);
    }

    // Destroys a loaded asset at once; the next load reads its file again. Templates and scene
    // objects cannot be unloaded this way (an error is logged).
    static void UnloadAsset(Object* asset);
    // Lets go of every loaded resource; what nobody else holds is freed, and so is the memory
    // of destroyed assets made at run time (RuntimeAssets). Nothing to do without an engine.
    static void UnloadUnusedAssets();

    // The content-relative file that `path` names for `type`, if any. When several files share
    // the name, the first by file name that can load as `type` wins.
    static std::optional<std::string> FindFile(const std::string& path, const std::string& type = "Object");
};

}  // namespace engine
