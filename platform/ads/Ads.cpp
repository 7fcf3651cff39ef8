/*
 * Runs both ad services from one State, reached through Network(). A load is marked with a due
 * time and answered later by the frame-start hook, or by the scripted controls; showing an ad or
 * video marks it as on screen, and CloseAd or EndVideo clears that mark and reports back.
 * Callbacks run after the state is up to date, because they may load, show or destroy ads
 * themselves. With the scripted network no screens are made and the hook fills nothing.
 */
#include "platform/ads.h"

#include <limits>
#include <map>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace engine {

namespace {

// An entry lives from the ad's constructor to its Destroy or an engine reset. The pointer does not
// own the ad, and `loading` and `loaded` are not true together.
struct AdState {
    InterstitialAd* ad = nullptr;
    bool loading = false;
    bool loaded = false;
    double due = 0.0;
};

struct State {
    bool scripted = false;
    AdNetwork::Answer answer = AdNetwork::Answer::Hold;
    std::map<int, AdState> ads;
    int shownAd = 0;  // 0: none on screen
    Ref<GameObject> adScreen;

    bool initialized = false;
    double initializedAt = 0.0;
    std::string gameId;
    bool testMode = false;
    int initCalls = 0;
    std::map<std::string, bool> scriptedReady;
    bool videoShowing = false;
    // Minus infinity lets the wait after a video count as over before the first one has been
    // shown.
    double videoEndedAt = -std::numeric_limits<double>::infinity();
    std::function<void(ShowResult)> videoCallback;
    Ref<GameObject> videoScreen;

    int loads = 0;
    int adsShown = 0;
    std::vector<std::string> testDevices;
    std::vector<std::string> readyAsked;
    std::vector<std::string> videosShown;
};

// Made on first use and never destroyed: interstitials kept by objects of the world are
// destroyed in static destruction when a program ends without the engine's reset, and each
// still finds the state, whichever of the two was made first.
State& Network() {
    static State* const state = new State;
    return *state;
}

// Outlives engine resets, so an ad made before one is never mistaken for a later one.
int nextAdId = 0;

double Now() {
    return static_cast<double>(Time::realtimeSinceStartup());
}

// Answers a load: the ad may be destroyed by its own handler, so nothing is touched after it.
void AnswerLoad(int id, bool fill) {
    State& s = Network();
    auto it = s.ads.find(id);
    // The ad may have been destroyed, or its load answered, since its id was collected.
    if (it == s.ads.end() || !it->second.loading) return;
    it->second.loading = false;
    // Set before the handler runs, so OnAdLoaded can call Show directly.
    it->second.loaded = fill;
    InterstitialAd* ad = it->second.ad;
    if (fill) {
        // The handler is called through a copy, because destroying the ad inside it would destroy
        // the ad's own function object while it runs.
        if (auto handler = ad->OnAdLoaded) handler();
    } else {
        if (auto handler = ad->OnAdFailedToLoad) handler("No fill");
    }
}

// The screens are laid out on the 1920 x 1080 reference screen the front ends scale.
const Color kScreenBackdrop{0.06f, 0.07f, 0.09f, 0.96f};
const Color kScreenButton{0.18f, 0.42f, 0.71f, 1.0f};
constexpr float kButtonWidth = 340.0f, kButtonHeight = 120.0f, kButtonGap = 60.0f;

RectTransform* Place(GameObject* go, Vector2 position, Vector2 size) {
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

// Adds no rect: the caller places the label or leaves it to fill its parent.
Text* AddLabel(GameObject* parent, const std::string& name, const std::string& value,
               int fontSize) {
    GameObject* label = GameObject::Create(name, parent->transform());
    auto* text = label->AddComponent<Text>();
    text->text = value;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();
    return text;
}

// The screen's buttons stand in one row under its message, centred, in the order given.
void AddButtons(GameObject* screen,
                std::vector<std::pair<std::string, std::function<void()>>> buttons) {
    // Buttons are 400 apart, width plus gap, around x = 0: three stand at -400, 0 and 400, and a
    // single one at 0.
    const float count = static_cast<float>(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto& [name, onClick] = buttons[i];
        GameObject* go = GameObject::Create(name, screen->transform());
        const float x =
            (static_cast<float>(i) - (count - 1.0f) * 0.5f) * (kButtonWidth + kButtonGap);
        Place(go, {x, -140.0f}, {kButtonWidth, kButtonHeight});
        go->AddComponent<Image>()->color = kScreenButton;
        go->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
        // Without a rect of its own the label fills its button.
        AddLabel(go, "Label", name, 48);
    }
}

// A full-screen layer of its own above every scene, kept across scene loads: its backdrop covers
// the screen and takes every tap aimed at what is beneath it; the message stands in the middle.
GameObject* MakeScreen(const std::string& name, const std::string& title) {
    GameObject* screen = GameObject::Create(name);
    DontDestroyOnLoad(screen);
    screen->AddComponent<Canvas>();
    auto* rect = screen->AddComponent<RectTransform>();
    // Anchors in opposite corners with no extra size stretch the layer over the whole screen.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    screen->AddComponent<Image>()->color = kScreenBackdrop;
    Text* message = AddLabel(screen, "Title", title, 96);
    Place(message->gameObject(), {0.0f, 120.0f}, {1400.0f, 200.0f});
    return screen;
}

// Takes the reference itself so that it is emptied even when the object is already gone. For the
// scripted network it is empty from the start, and nothing is destroyed.
void RemoveScreen(Ref<GameObject>& screen) {
    if (GameObject* go = screen.Get()) Destroy(go);
    screen = nullptr;
}

// Two waits must be over. Initialized at 10 s, videos are ready from 11 s; after one that ends at
// 30 s they are ready again from 31 s.
bool TestNetworkReady() {
    const State& s = Network();
    const double now = Now();
    return s.initialized && !s.videoShowing && now >= s.initializedAt + AdNetwork::kFillDelay &&
           now >= s.videoEndedAt + AdNetwork::kFillDelay;
}

// The constant exists for its initializer, which registers both hooks before they are needed.
[[maybe_unused]] const bool kHooks = [] {
    // Replacing the state also empties the ad map, so an ad object that outlives a reset finds no
    // entry and its calls do nothing.
    Engine::AddResetHook([] { Network() = State{}; });
    Engine::AddFrameStartHook([] {
        State& s = Network();
        // The Back key closes the interstitial on screen and skips the video; nothing beneath
        // sees it.
        if ((s.shownAd != 0 || s.videoShowing) && Input::GetKeyDown(KeyCode::Escape)) {
            Input::UseKeyDown(KeyCode::Escape);
            // With both on screen, one key press closes the interstitial and leaves the video for
            // the next press.
            if (s.shownAd != 0)
                AdNetwork::CloseAd();
            else
                AdNetwork::EndVideo(ShowResult::Skipped);
        }
        if (s.scripted) return;
        // Ids are collected first, since a handler may create or destroy ads and so change the map
        // during the loop.
        std::vector<int> due;
        for (const auto& [id, ad] : s.ads)
            if (ad.loading && ad.due <= Now()) due.push_back(id);
        for (int id : due) AnswerLoad(id, true);
    });
    return true;
}();

}  // namespace

// ---------------- InterstitialAd ----------------

InterstitialAd::InterstitialAd(std::string adUnitId)
    : id_(++nextAdId), adUnitId_(std::move(adUnitId)) {
    // The map keeps this address, which holds because the class cannot be copied.
    Network().ads[id_].ad = this;
}

InterstitialAd::~InterstitialAd() {
    Destroy();
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    State& s = Network();
    auto it = s.ads.find(id_);
    // A request while a load is running or an ad is waiting to be shown is ignored and not
    // counted.
    if (it == s.ads.end() || it->second.loading || it->second.loaded) return;
    ++s.loads;
    s.testDevices = request.testDevices;
    it->second.loading = true;
    it->second.due = Now() + AdNetwork::kFillDelay;
    // The load stays open here: the frame-start hook answers it for the test network, AnswerLoads
    // for the scripted one.
    if (!s.scripted || s.answer == AdNetwork::Answer::Hold) return;
    // Must stay the last step, because the handler runs inside this call and may destroy the ad.
    AnswerLoad(id_, s.answer == AdNetwork::Answer::FillAtOnce);
}

bool InterstitialAd::IsLoaded() const {
    const State& s = Network();
    auto it = s.ads.find(id_);
    return it != s.ads.end() && it->second.loaded;
}

void InterstitialAd::Show() {
    State& s = Network();
    auto it = s.ads.find(id_);
    // While another ad is on screen this one stays loaded and can be shown later.
    if (it == s.ads.end() || !it->second.loaded || s.shownAd != 0) return;
    it->second.loaded = false;
    s.shownAd = id_;
    ++s.adsShown;
    if (s.scripted) return;
    GameObject* screen = MakeScreen("AdScreen", "Test ad");
    // The button captures nothing and closes whichever ad is on screen, so it holds no pointer to
    // an ad that may be gone.
    AddButtons(screen, {{"Close", [] { AdNetwork::CloseAd(); }}});
    s.adScreen = screen;
}

void InterstitialAd::Destroy() {
    State& s = Network();
    // Erasing comes first, so a second call, such as the destructor's after an explicit Destroy,
    // ends here.
    if (s.ads.erase(id_) == 0) return;
    // An ad on screen is taken down without OnAdClosed.
    if (s.shownAd == id_) {
        s.shownAd = 0;
        RemoveScreen(s.adScreen);
    }
}

// ---------------- RewardedVideos ----------------

void RewardedVideos::Initialize(const std::string& gameId, bool testMode) {
    State& s = Network();
    ++s.initCalls;
    s.gameId = gameId;
    s.testMode = testMode;
    // A repeated call updates the id and mode but does not restart the wait before videos are
    // ready.
    if (!s.initialized) s.initializedAt = Now();
    s.initialized = true;
}

bool RewardedVideos::isInitialized() {
    return Network().initialized;
}

bool RewardedVideos::IsReady() {
    return IsReady(kDefaultPlacement);
}

bool RewardedVideos::IsReady(const std::string& placementId) {
    State& s = Network();
    s.readyAsked.push_back(placementId);
    // The test network gives one answer for all placements; the scripted one looks up the
    // placement asked for.
    if (!s.scripted) return TestNetworkReady();
    if (!s.initialized || s.videoShowing) return false;
    auto it = s.scriptedReady.find(placementId);
    return it != s.scriptedReady.end() && it->second;
}

void RewardedVideos::Show(const std::string& placementId, const ShowOptions& options) {
    State& s = Network();
    s.videosShown.push_back(placementId);
    // Repeats the test of IsReady instead of calling it, which would add an entry to readyAsked.
    // The count check comes before the subscript, so an unknown placement is not added to the map.
    const bool ready = s.scripted
                           ? (s.initialized && !s.videoShowing &&
                              s.scriptedReady.count(placementId) && s.scriptedReady[placementId])
                           : TestNetworkReady();
    if (!ready) {
        if (auto callback = options.resultCallback) callback(ShowResult::Failed);
        return;
    }
    s.videoShowing = true;
    // Copied, because the caller's options need not last until EndVideo.
    s.videoCallback = options.resultCallback;
    if (s.scripted) return;
    GameObject* screen = MakeScreen("VideoScreen", "Test video");
    AddButtons(screen, {{"Finish", [] { AdNetwork::EndVideo(ShowResult::Finished); }},
                        {"Skip", [] { AdNetwork::EndVideo(ShowResult::Skipped); }},
                        {"Fail", [] { AdNetwork::EndVideo(ShowResult::Failed); }}});
    s.videoScreen = screen;
}

// ---------------- AdNetwork ----------------

void AdNetwork::UseScripted() {
    Network().scripted = true;
}

bool AdNetwork::scripted() {
    return Network().scripted;
}

// Applies to loads asked for from now on; those already held still wait for AnswerLoads.
void AdNetwork::SetLoadAnswer(Answer answer) {
    Network().answer = answer;
}

void AdNetwork::AnswerLoads(bool fill) {
    // A load that a handler starts during this pass is not in the list, so if it is held it waits
    // for the next call.
    std::vector<int> held;
    for (const auto& [id, ad] : Network().ads)
        if (ad.loading) held.push_back(id);
    for (int id : held) AnswerLoad(id, fill);
}

int AdNetwork::heldLoads() {
    int n = 0;
    for (const auto& entry : Network().ads) n += entry.second.loading ? 1 : 0;
    return n;
}

void AdNetwork::SetReady(const std::string& placementId, bool ready) {
    Network().scriptedReady[placementId] = ready;
}

void AdNetwork::CloseAd() {
    State& s = Network();
    if (s.shownAd == 0) return;
    const int id = s.shownAd;
    // Cleared before the handler runs, so OnAdClosed can show another loaded ad at once.
    s.shownAd = 0;
    RemoveScreen(s.adScreen);
    auto it = s.ads.find(id);
    if (it == s.ads.end()) return;
    if (auto handler = it->second.ad->OnAdClosed) handler();
}

void AdNetwork::EndVideo(ShowResult result) {
    State& s = Network();
    if (!s.videoShowing) return;
    s.videoShowing = false;
    // Starts the test network's wait before the next video.
    s.videoEndedAt = Now();
    RemoveScreen(s.videoScreen);
    // Moved out and cleared before the call: the callback may show another video and store a new
    // callback, which clearing afterwards would wipe out.
    auto callback = std::move(s.videoCallback);
    s.videoCallback = nullptr;
    if (callback) callback(result);
}

bool AdNetwork::adShowing() {
    return Network().shownAd != 0;
}

bool AdNetwork::videoShowing() {
    return Network().videoShowing;
}

int AdNetwork::loads() {
    return Network().loads;
}

int AdNetwork::adsShown() {
    return Network().adsShown;
}

// Counts ads constructed and not yet destroyed since the last reset, loaded or not.
int AdNetwork::liveAds() {
    return static_cast<int>(Network().ads.size());
}

std::vector<std::string> AdNetwork::testDevicesOfLastLoad() {
    return Network().testDevices;
}

std::string AdNetwork::gameId() {
    return Network().gameId;
}

bool AdNetwork::testMode() {
    return Network().testMode;
}

int AdNetwork::initCalls() {
    return Network().initCalls;
}

std::vector<std::string> AdNetwork::readyAsked() {
    return Network().readyAsked;
}

std::vector<std::string> AdNetwork::videosShown() {
    return Network().videosShown;
}

}  // namespace engine
