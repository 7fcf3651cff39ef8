/*
 * Registers Recorder's fields and methods with the engine's reflection under string names, each
 * name matching the member it binds.
 */
#include "platform/engine/Reflection.h"
#include "tests/engine/EngineFixture.h"

namespace testing_support {
ENGINE_REFLECT(Recorder, engine::Behaviour) {
    t.Field("label", &Recorder::label);
    t.Field("counter", &Recorder::counter);
    t.Field("other", &Recorder::other);
    t.Method("Tick", &Recorder::Tick);
    t.Method("Add", &Recorder::Add);
}
}  // namespace testing_support
