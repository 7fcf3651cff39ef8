#include "core/Data.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Data, engine::Behaviour) {}
