/*
 * Ties each filled slot of the first toggle list to the shared play choice once, at Start, so
 * later changes write it directly.
 */
#include "garage/TerrainSelector.h"

#include "core/GamePlayData.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(TerrainSelector, engine::Behaviour) {
    t.Field("terrain1Toggle", &TerrainSelector::terrain1Toggle);
    t.Field("terrain2Toggle", &TerrainSelector::terrain2Toggle);
    t.Field("terrain3Toggle", &TerrainSelector::terrain3Toggle);
    t.Field("terrain4Toggle", &TerrainSelector::terrain4Toggle);
    t.Field("terrain5Toggle", &TerrainSelector::terrain5Toggle);
}

void TerrainSelector::Start() {
    // An empty slot is skipped without renumbering the rest, because i is the list position and is
    // captured by value.
    for (int i = 0; i < static_cast<int>(terrain1Toggle.size()); ++i)
        if (engine::Toggle* toggle = terrain1Toggle[i].Get())
            toggle->onValueChanged.AddListener([i](bool) { GamePlayData::current.dayNight = i; });
}
