/*
 * Enters a terrain in the current RenderState while it is enabled and answers the static queries
 * from that same list, so the active terrain is simply its first entry.
 */
#include "engine/render/Terrain.h"

#include "engine/render/RenderState.h"

namespace engine {

void Terrain::OnEnable() { RenderState::Current().AddTerrain(this); }
void Terrain::OnDisable() { RenderState::Current().RemoveTerrain(this); }

Terrain* Terrain::activeTerrain() {
    auto all = activeTerrains();
    return all.empty() ? nullptr : all.front();
}

std::vector<Terrain*> Terrain::activeTerrains() { return RenderState::Current().Terrains(); }

}  // namespace engine
