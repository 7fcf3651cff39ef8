#pragma once
// Scene-wide components reached through a static `instance`: the first one claims it when it
// wakes, a later duplicate destroys its own object, and `instance` reads null once the object
// that holds it is destroyed (it is a handle).
//
//   class Dialogs : public engine::SceneSingleton<Dialogs> { ... };
//   if (Dialogs* d = Dialogs::instance.Get()) d->Show(0);
//
// A subclass that overrides Awake calls SceneSingleton<T>::Awake() first and returns at once when
// it gives false.

#include "platform/engine/GameObject.h"

namespace engine {

template <class T>
class SceneSingleton : public Behaviour {
public:
    static inline Ref<T> instance;

    // False for a duplicate, whose object is then on its way out.
    bool ClaimInstance() {
        if (instance && instance.Get() != static_cast<T*>(this)) {
            Destroy(gameObject());
            return false;
        }
        instance = static_cast<T*>(this);
        return true;
    }

    void Awake() override { ClaimInstance(); }
};

}  // namespace engine
