#pragma once
// The social network's SDK. This build has no network behind it: it records what the game asks,
// completes an initialisation at the start of the next frame, and lets a test (or a front end)
// play the SDK covering and uncovering the game.

#include <functional>

namespace engine {

class SocialSdk {
public:
    using InitDelegate = std::function<void()>;
    // Called with false when the SDK's own screens cover the game, with true when it is shown
    // again.
    using HideDelegate = std::function<void(bool isGameShown)>;

    // Later calls replace the callbacks; the init callback runs once per call.
    static void Init(InitDelegate onInitComplete, HideDelegate onHideUnity);
    static bool IsInitialized();
    static void ActivateApp();

    // What was asked since the last engine reset.
    static int initCalls();
    static int activations();

    // Whether the next initialisations succeed (true after a reset).
    static void SetInitSucceeds(bool succeeds);
    // The SDK covers (false) or uncovers (true) the game.
    static void SetGameShown(bool shown);
};

}  // namespace engine
