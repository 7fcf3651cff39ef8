/*
 * Both Load overloads pass through Begin, which claims the one pending slot, owner_, and asks for
 * the interstitial; only then does WaitAndLoad start on that owner. A null owner is refused as
 * well.
 */
#include "driving/LeaveDrive.h"

#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "services/AdsManager.h"

namespace {

// The name is taken by value because the coroutine outlives the caller's string. An empty name
// selects buildIndex, while a named load passes -1, which is not used.
engine::Coroutine WaitAndLoad(std::string scene, int buildIndex) {
    co_await engine::WaitForSecondsRealtime{LeaveDrive::kWait};
    if (scene.empty())
        engine::SceneManager::LoadScene(buildIndex);
    else
        engine::SceneManager::LoadScene(scene);
}

const bool registered = (engine::Engine::AddResetHook(&LeaveDrive::Reset), true);

}  // namespace

bool LeaveDrive::Pending() {
    return static_cast<bool>(owner_);
}

bool LeaveDrive::Begin(engine::Behaviour* owner) {
    if (Pending() || !owner) return false;
    owner_ = owner;
    AdsManager::ShowInterstitial();
    return true;
}

bool LeaveDrive::Load(engine::Behaviour* owner, const std::string& scene) {
    if (!Begin(owner)) return false;
    owner->StartCoroutine(WaitAndLoad(scene, -1));
    return true;
}

bool LeaveDrive::Load(engine::Behaviour* owner, int buildIndex) {
    if (!Begin(owner)) return false;
    owner->StartCoroutine(WaitAndLoad(std::string(), buildIndex));
    return true;
}

void LeaveDrive::Reset() {
    owner_ = nullptr;
}
