#pragma once
// The workshop pages' showroom: a copy of the selected owned vehicle at the showroom point while
// the pages are enabled, which the orbit camera circles; removed when they are disabled.

#include "platform/engine/GameObject.h"

class Swivelview;

class SelectedVehicleSpawn : public engine::Behaviour {
public:
    engine::Ref<::Swivelview> Swivelview;
    engine::Ref<engine::Transform> vehiclesParent;
    // The showroom pose; its marker mesh is hidden.
    engine::Ref<engine::Transform> spawningPosition;
    bool restrictRigidbody = false;

    void OnEnable() override;
    void OnDisable() override;
    // The showroom copy made again, after the caller destroyed the old one; returns it, or null
    // when the selection names no owned slot.
    engine::GameObject* Respawn();
};
