// The frame loop's entry points and hooks.

#include "platform/engine/Engine.h"

#include <string>

#include "platform/engine/World.h"

namespace engine {

namespace {
// The function-local static is built on first use, so static initialisers in other files can
// already read or set the root.
std::string& ContentRootStorage() {
#ifdef OFFROAD_CONTENT_DIR
    static std::string root = OFFROAD_CONTENT_DIR;
#else
    static std::string root = "content";
#endif
    return root;
}
}  // namespace

void Engine::SetContentRoot(const std::string& dir) {
    ContentRootStorage() = dir;
}
// Returns a reference to the live string, so a later SetContentRoot shows through it; copy it to
// keep the old value.
const std::string& Engine::ContentRoot() {
    return ContentRootStorage();
}
void Engine::SetClock(std::unique_ptr<Clock> clock) {
    World::Get().clock = std::move(clock);
}
void Engine::Step() {
    World::Get().Step();
}
void Engine::Reset() {
    World::Get().Reset();
}
// Hooks are appended, so adding the same one twice stores it twice.
void Engine::AddFrameStartHook(Hook hook) {
    World::Get().frameStartHooks.push_back(std::move(hook));
}
void Engine::AddFixedStepHook(Hook hook) {
    World::Get().fixedStepHooks.push_back(std::move(hook));
}
void Engine::AddEndOfFrameHook(Hook hook) {
    World::Get().endOfFrameHooks.push_back(std::move(hook));
}
void Engine::AddResetHook(Hook hook) {
    World::Get().resetHooks.push_back(std::move(hook));
}

}  // namespace engine
