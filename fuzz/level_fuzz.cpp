// A level document, as the level scripts hand it to the level model. Oracles: the parse gives a
// model or a LevelError (never another exception, never a crash); a failed parse leaves the
// model it was given untouched; a model that parses has every list the format requires.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "npc/level/LevelModel.h"

using namespace FPS::Scripts::Model::Level;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    LevelModel model;
    model.levelName = "untouched";
    try {
        model.Parse(fuzz::Text(data, size), "fuzz");
    } catch (const LevelError&) {
        if (model.levelName != "untouched" || model.npcList) std::abort();
        return 0;
    }
    if (!model.npcList) std::abort();
    if (model.trafficFlowOpen && !model.trafficFlow) std::abort();
    for (const auto& npc : *model.npcList)
        if (!npc->totalMovePath || !npc->events || !npc->pathComponentArr) std::abort();
    return 0;
}
