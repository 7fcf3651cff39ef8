/*
 * Keeps all of the SDK's state in one struct that the static methods change and two engine hooks
 * act on. Init only stores its callbacks and marks them pending; the frame-start hook later
 * settles the outcome and calls back.
 */
#include "platform/engine/Engine.h"
#include "platform/social.h"

namespace engine {

namespace {

struct State {
    SocialSdk::InitDelegate onInit;
    SocialSdk::HideDelegate onHide;
    bool initPending = false;
    bool initialized = false;
    bool initSucceeds = true;
    int initCalls = 0;
    int activations = 0;
};

State& Sdk() {
    static State state;
    return state;
}

// The constant exists for the side effect of its initialiser, which registers the hooks.
[[maybe_unused]] const bool kHooks = [] {
    Engine::AddResetHook([] { Sdk() = State{}; });
    Engine::AddFrameStartHook([] {
        State& s = Sdk();
        if (!s.initPending) return;
        // Cleared first, so an Init made inside the callback waits for the next frame.
        s.initPending = false;
        s.initialized = s.initSucceeds;
        // Runs on failure too; IsInitialized tells the outcome.
        if (SocialSdk::InitDelegate callback = s.onInit) callback();
    });
    return true;
}();

}  // namespace

void SocialSdk::Init(InitDelegate onInitComplete, HideDelegate onHideUnity) {
    State& s = Sdk();
    ++s.initCalls;
    s.onInit = std::move(onInitComplete);
    s.onHide = std::move(onHideUnity);
    s.initPending = true;
}

bool SocialSdk::IsInitialized() {
    return Sdk().initialized;
}

void SocialSdk::ActivateApp() {
    ++Sdk().activations;
}

int SocialSdk::initCalls() {
    return Sdk().initCalls;
}

int SocialSdk::activations() {
    return Sdk().activations;
}

void SocialSdk::SetInitSucceeds(bool succeeds) {
    Sdk().initSucceeds = succeeds;
}

void SocialSdk::SetGameShown(bool shown) {
    if (SocialSdk::HideDelegate callback = Sdk().onHide) callback(shown);
}

}  // namespace engine
