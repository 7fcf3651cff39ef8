/*
 * Start records how many objects are listed, and Update turns at most that many, passing over
 * empty entries.
 */
#include "workshop/RotateObjects.h"

#include <algorithm>

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(RotateObjects, engine::Behaviour) {
    t.Field("objects", &RotateObjects::objects);
    t.Field("length", &RotateObjects::length).AtRunTime();
    t.Field("speed", &RotateObjects::speed);
}

void RotateObjects::Start() {
    length = static_cast<int>(objects.size());
}

void RotateObjects::Update() {
    // A negative length counts as 0, and a list that has shrunk lowers the bound: length 5 with 3
    // objects left turns 3.
    const size_t count = std::min(objects.size(), static_cast<size_t>(std::max(length, 0)));
    for (size_t i = 0; i < count; ++i)
        if (engine::Transform* object = objects[i].Get())
            object->Rotate(engine::Vector3(0.0f, 0.0f, speed));
}
