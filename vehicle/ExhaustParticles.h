#pragma once
// The two exhaust smoke templates copied to a vehicle's exhaust points: diesel when the slot's
// stored engine type is not 0, the default otherwise.

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"

class ExhaustParticles : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> exhaustDefault;
    engine::Ref<engine::ParticleSystem> exhaustDiesel;
};
