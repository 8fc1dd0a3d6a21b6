/*
 * Keeps the running engine's latest shots in a queue: Record appends at the back and drops the
 * oldest beyond kKept, and Recent returns a copy.
 */
#include "engine/inspect/ShotLog.h"

#include "engine/core/EngineLocal.h"

namespace engine {

void ShotLog::Record(const Ray& ray, std::vector<Vector3> hits) {
    ShotLog& log = EngineLocal<ShotLog>();
    ShotRecord shot{ray.origin, ray.GetPoint(kMissLength), std::move(hits), log.engine_.frameCount};
    // Below any real distance, so even a hit at the origin replaces the miss end point.
    float farthest = -1;
    for (const Vector3& h : shot.hits) {
        float d = Vector3::Distance(ray.origin, h);
        if (d > farthest) farthest = d, shot.end = h;
    }
    log.shots_.push_back(std::move(shot));
    while (log.shots_.size() > kKept) log.shots_.pop_front();
}

std::vector<ShotRecord> ShotLog::Recent() {
    const ShotLog& log = EngineLocal<ShotLog>();
    return {log.shots_.begin(), log.shots_.end()};
}

}  // namespace engine
