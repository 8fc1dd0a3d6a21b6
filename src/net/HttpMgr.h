#pragma once
// The persistent behaviour that hosts every HTTP request routine.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Util::Web {

class HttpMgr : public engine::Behaviour {
public:
    static engine::Ref<HttpMgr> INSTANCE;
    // The host, made on first use (or again after its object was destroyed) as a scene object
    // "HttpMgr" that survives scene changes while the application plays.
    static HttpMgr* instance();
};

}  // namespace Util::Web
