#pragma once
// Day or night in a drive, as chosen on the world tile. By day the ambient light is the
// world's own colour and the terrain's sun keeps its intensity; at night the sky and the ambient
// light are the night's and, once the terrain scene is there, its sun is dimmed to 0.1. A world
// without a day colour keeps the ambient light it has. Nothing applies in the private room
// joined by name unless SetModeManually is called. In a drive `status` reports the light.

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Render.h"

class DayNight : public engine::Behaviour {
public:
    static constexpr float kNightIntensity = 0.1f;

    std::vector<engine::Color> dayColor;            // the ambient light by day, by world number
    std::shared_ptr<engine::Material> nightSkybox;  // optional
    engine::Color nightColor;

    bool canFetch = false;  // the mode is applied; the terrain's light may be looked up
    bool fetched = false;
    engine::Ref<engine::Light> light;
    std::vector<engine::Ref<engine::GameObject>> otherSceneObjects;

    void SetModeManually() { ApplyMode(); }

    void Start() override;
    void Update() override;

private:
    void ApplyMode();
    void AdjustLight();
};
