#pragma once
// The persistent behaviour that runs the built-in resource loader's queued loads.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Util::Res {

class ResMgr : public engine::Behaviour {
public:
    static engine::Ref<ResMgr> INSTANCE;
    // The host, made on first use (or again after its object was destroyed) as a scene object
    // "ResMgr" that survives scene changes.
    static ResMgr* instance();
};

}  // namespace Util::Res
