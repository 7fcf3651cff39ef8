#pragma once
// A marker component that carries nothing; models place it, so it must load.

#include "platform/engine/GameObject.h"

class VehicleTypes : public engine::Behaviour {};
