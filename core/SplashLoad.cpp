/*
 * Update drives a frame counter that ends in a single Load, which records the run before leaving
 * the scene.
 */
#include "core/SplashLoad.h"

#include "core/SaveSystem.h"
#include "core/SceneNames.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/engine/Scene.h"

ENGINE_REFLECT(SplashLoad, engine::Behaviour) {
    t.Field("counter", &SplashLoad::counter);
    t.Field("maxTicks", &SplashLoad::maxTicks);
    t.Method("Load", &SplashLoad::Load);
}

void SplashLoad::Start() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void SplashLoad::Update() {
    if (counter < maxTicks) {
        ++counter;
    } else if (counter == maxTicks) {
        // Moving past maxTicks stops both branches: with 20, updates 1 to 20 count and update 21
        // loads.
        ++counter;
        Load();
    }
}

void SplashLoad::Load() {
    SaveSystem::SetNumberOfRuns();
    engine::SceneManager::LoadScene(scenes::Garage);
}
