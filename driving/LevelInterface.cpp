/*
 * Runs a timed challenge from its info panel to its payment, and pays career levels and crates on
 * the way. ClickPlay starts a repeating countdown, the last step of which calls StartLevel; Update
 * then runs the clock until LevelCompleted stops it and the tier for the elapsed time is paid.
 * Money, gold and XP go to SaveSystem when a result is shown, so the OK buttons only close and
 * reset. ResetLevel must run between two challenges, because it alone refills the countdown. Video
 * buttons note who asked, and the DoubleCoins event comes back to that note.
 */
#include "driving/LevelInterface.h"

#include <string>
#include <utility>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "driving/LevelController.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "services/RewardedVideoAds.h"

ENGINE_REFLECT(LevelInterface, engine::Behaviour) {
    t.Field("vc", &LevelInterface::vc).AtRunTime();  // the spawner hands it over
    t.Field("LevelController", &LevelInterface::LevelController)
        .AtRunTime();                                      // a marker hands it over
    t.Field("arrow", &LevelInterface::arrow).AtRunTime();  // the spawner hands it over
    t.Field("materialCheckpoint", &LevelInterface::materialCheckpoint);
    t.Field("materialCheckpointNext", &LevelInterface::materialCheckpointNext);
    t.Field("levelInfo", &LevelInterface::levelInfo);
    t.Field("levelStarted", &LevelInterface::levelStarted);
    t.Field("levelTimer", &LevelInterface::levelTimer);
    t.Field("levelCompleted", &LevelInterface::levelCompleted);
    t.Field("careerCompleted", &LevelInterface::careerCompleted);
    t.Field("careerMoneyWon", &LevelInterface::careerMoneyWon);
    t.Field("timeText1", &LevelInterface::timeText1);
    t.Field("timeText2", &LevelInterface::timeText2);
    t.Field("moneyText1", &LevelInterface::moneyText1);
    t.Field("moneyText2", &LevelInterface::moneyText2);
    t.Field("moneyText3", &LevelInterface::moneyText3);
    t.Field("countdownText", &LevelInterface::countdownText);
    t.Field("timerText", &LevelInterface::timerText);
    t.Field("yourTime", &LevelInterface::yourTime);
    t.Field("completedMoney", &LevelInterface::completedMoney);
    t.Field("completedGold", &LevelInterface::completedGold);
    t.Field("completedXP", &LevelInterface::completedXP);
    t.Field("crateHolder", &LevelInterface::crateHolder);
    t.Field("crateMoneyText", &LevelInterface::crateMoneyText);
    t.Field("crateGoldText", &LevelInterface::crateGoldText);
    t.Field("crateXPText", &LevelInterface::crateXPText);
    t.Field("crateMoney", &LevelInterface::crateMoney);
    t.Field("crateGold", &LevelInterface::crateGold);
    t.Field("crateXP", &LevelInterface::crateXP);
    RewardTiers::Reflect(t, &LevelInterface::rewards);
    t.Field("isLevelCompleted", &LevelInterface::isLevelCompleted);
    t.Field("moneyWon", &LevelInterface::moneyWon);
    t.Field("goldWon", &LevelInterface::goldWon);
    t.Field("xpWon", &LevelInterface::xpWon);
    t.Field("bonusMoney", &LevelInterface::bonusMoney);
    t.Field("defaultCountdown", &LevelInterface::defaultCountdown);
    t.Field("countdown", &LevelInterface::countdown);
    t.Field("canStart", &LevelInterface::canStart);
    t.Field("levelInProgress", &LevelInterface::levelInProgress);
    t.Field("startTime", &LevelInterface::startTime);
    t.Field("t", &LevelInterface::t);
    t.Field("minutes", &LevelInterface::minutes);
    t.Field("seconds", &LevelInterface::seconds);
    t.Field("miliseconds", &LevelInterface::miliseconds);
    t.Field("starting", &LevelInterface::starting);
    t.Method("ShowLevelInfo", &LevelInterface::ShowLevelInfo);
    t.Method("ClickPlay", &LevelInterface::ClickPlay);
    t.Method("CountdownToStart", &LevelInterface::CountdownToStart);
    t.Method("StartLevel", &LevelInterface::StartLevel);
    t.Method("LevelCompleted", &LevelInterface::LevelCompleted);
    t.Method("ClickCancelStart", &LevelInterface::ClickCancelStart);
    t.Method("ClickCancelLevelInProgress", &LevelInterface::ClickCancelLevelInProgress);
    t.Method("ClickOK", &LevelInterface::ClickOK);
    t.Method("ClickCrateOK", &LevelInterface::ClickCrateOK);
    t.Method("ClickGratisMoney", &LevelInterface::ClickGratisMoney);
    t.Method("ClickDoubleMoneyCrate", &LevelInterface::ClickDoubleMoneyCrate);
    t.Method("ClickDoubleMoneyLevel", &LevelInterface::ClickDoubleMoneyLevel);
    t.Method("DoubleCoins", &LevelInterface::DoubleCoins);
}

namespace {
// A null object is skipped here and in the two helpers below, so a panel or text that is not wired
// up does not stop the rest of a step.
void Hide(engine::GameObject* o) {
    if (o) o->SetActive(false);
}
void Show(engine::GameObject* o) {
    if (o) o->SetActive(true);
}
void Write(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}
// InvokeRepeating and CancelInvoke get the step by this text, so it has to stay equal to the name
// the method is registered under.
constexpr const char* kCountdown = "CountdownToStart";
// Used both for the amount asked of the video and for the amount added to the panel, which keeps
// the two equal.
constexpr int kFreeMoney = 150;
}  // namespace

void LevelInterface::Start() {
    isLevelCompleted = false;
    HideCrate();
    HideAll();
}

// The career panel and the crate panel are not touched: a crate's reward stays up when a challenge
// panel closes.
void LevelInterface::HideAll() {
    if (engine::Transform* a = arrow.Get()) a->gameObject()->SetActive(false);
    Hide(levelInfo.Get());
    Hide(levelStarted.Get());
    Hide(levelTimer.Get());
    Hide(levelCompleted.Get());
}

void LevelInterface::HideCrate() {
    Hide(crateHolder.Get());
}

// Unlocking needs a level after this one: with maxLevels 10, finishing level 9 passes the test (10
// >= 10) and finishing level 10 does not (10 >= 11).
void LevelInterface::ShowCareerCompleted() {
    // A level is won once per drive, however often its completion is reported.
    if (isLevelCompleted || (careerCompleted && careerCompleted->activeSelf())) return;
    // Set before the payment, so that a second report stops at the test above even without a
    // career panel.
    isLevelCompleted = true;
    moneyWon = rewards.tier1.money;
    // The starting total for the panel; DoubleCoins adds to it while moneyWon keeps the amount of
    // the win itself.
    completionShown_ = moneyWon;
    if (careerMoneyWon) careerMoneyWon->text = std::to_string(moneyWon);
    SaveSystem::AddMoney(moneyWon, false);
    // The last level of a world unlocks nothing.
    if (GamePlayData::current.maxLevels >= GamePlayData::current.level + 1)
        SaveSystem::UnlockNextLevel(GamePlayData::current.level, GamePlayData::current.terrain);
    HideAll();
    if (careerCompleted) careerCompleted->SetActive(true);
}

// Both tests are needed: the tag alone would let in another tagged vehicle, the parentage alone
// any other collider on the player's own. Without a collider or a vehicle the answer is false.
bool LevelInterface::IsPlayersVehicle(const engine::Collider* other) const {
    const engine::VehicleController* own = vc.Get();
    return other && own && other->CompareTag("Vehicle") &&
           other->transform()->IsChildOf(own->transform());
}

void LevelInterface::OnEnable() {
    EventManager::StartListening(events::DoubleCoins, this, &LevelInterface::DoubleCoins);
}

void LevelInterface::OnDisable() {
    EventManager::StopListening(events::DoubleCoins, this, &LevelInterface::DoubleCoins);
}

void LevelInterface::Update() {
    // The request is renewed each frame for as long as the countdown holds the vehicle; StartLevel
    // or ResetLevel ends it by clearing the flag.
    if (starting)
        if (engine::VehicleController* v = vc.Get()) v->RequestHandbrake(1.0f);
    // A one-shot flag from StartLevel: the start time is taken here, before t is computed below,
    // so the run counts from this frame.
    if (canStart) {
        startTime = engine::Time::time();
        canStart = false;
    }
    // Once the run ends, t is no longer written and keeps the last frame's time, which is the one
    // that gets paid.
    if (!levelInProgress) return;
    t = engine::Time::time() - startTime;
    const std::string clock = Helper::FormatTime(t);
    // The split expects two colons. In a text like 01:23:456 they are at 2 and 5, so the parts are
    // the first 2 characters, then 5 - 2 - 1 = 2 characters from 3, then the rest from 6.
    const size_t first = clock.find(':'), second = clock.rfind(':');
    minutes = clock.substr(0, first);
    seconds = clock.substr(first + 1, second - first - 1);
    miliseconds = clock.substr(second + 1);
    Write(timerText.Get(), clock);
    ::LevelController* course = LevelController.Get();
    engine::Transform* a = arrow.Get();
    if (!a || !course || GamePlayData::current.mode == GameMode::Career) return;
    // An index outside the list, or an entry without an object, leaves the arrow pointing where it
    // did.
    const int next = course->nextCheckpoint;
    if (next >= 0 && next < static_cast<int>(course->checkpoints.size()))
        if (engine::Transform* target = course->checkpoints[static_cast<size_t>(next)].Get())
            a->LookAt(target->position());
}

void LevelInterface::ShowOnly(engine::GameObject* panel) {
    // Returning on a null panel before the loop keeps the current panel up when there is nothing
    // to replace it with.
    if (!panel || panel->activeSelf()) return;
    for (engine::GameObject* p :
         {levelInfo.Get(), levelStarted.Get(), levelTimer.Get(), levelCompleted.Get()})
        if (p != panel) Hide(p);
    panel->SetActive(true);
}

// The early return spares the texts from being rewritten when the panel is already up. The third
// amount has no time beside it because it goes to any run slower than time2.
void LevelInterface::ShowLevelInfo() {
    if (levelInfo && levelInfo->activeSelf()) return;
    Write(timeText1.Get(), Helper::FormatTime(rewards.time1));
    Write(timeText2.Get(), Helper::FormatTime(rewards.time2));
    Write(moneyText1.Get(), std::to_string(rewards.tier1.money));
    Write(moneyText2.Get(), std::to_string(rewards.tier2.money));
    Write(moneyText3.Get(), std::to_string(rewards.tier3.money));
    ShowOnly(levelInfo.Get());
}

void LevelInterface::ClickPlay() {
    ::LevelController* course = LevelController.Get();
    if (!course) return;
    HideAll();
    course->started = true;
    // The panels are hidden already; the marker must not hide the countdown's on its next
    // frame.
    course->canClose = false;
    // From here Update holds the vehicle with the handbrake until the countdown is over.
    starting = true;
    course->SetInvisible();
    InvokeRepeating(kCountdown, 0.0f, 1.0f);
}

// Called once a second. With countdown at 3 the steps write 3, 2 and 1, and the fourth finds 0 and
// starts the run, three seconds after the first.
void LevelInterface::CountdownToStart() {
    ::LevelController* course = LevelController.Get();
    // With no challenge left to start, the repeat is cancelled so that it does not go on firing.
    if (!course) {
        CancelInvoke(kCountdown);
        return;
    }
    // The hidden panel marks the first step. The block ends by showing it, so later steps do not
    // lift and turn the vehicle again.
    if (!levelStarted || !levelStarted->activeSelf()) {
        course->nextCheckpoint = 0;
        course->GetCheckpoints();
        if (engine::VehicleController* v = vc.Get()) {
            engine::Transform* body = v->transform();
            body->SetPosition(body->position() + engine::Vector3(0.0f, 1.0f, 0.0f));
            if (!course->checkpoints.empty() && course->checkpoints.front()) {
                // Turned about the vertical only, so that it stays on its wheels.
                engine::Vector3 target = course->checkpoints.front()->position();
                // Read after the lift: a body at height 5 now stands at 6 and the target is given
                // 6 too, so the line between them is level.
                target.y = body->position().y;
                body->LookAt(target);
            }
        }
        ShowLevelStarted();
    }
    // HideAll comes before StartLevel, which shows the timer and the arrow that HideAll would
    // hide. The countdown is left at 0 until ResetLevel refills it.
    if (countdown < 1) {
        CancelInvoke(kCountdown);
        HideAll();
        StartLevel();
        return;
    }
    Write(countdownText.Get(), std::to_string(countdown));
    --countdown;
}

void LevelInterface::ShowLevelStarted() {
    ShowOnly(levelStarted.Get());
}

void LevelInterface::ShowLevelTimer() {
    ShowOnly(levelTimer.Get());
}

void LevelInterface::StartLevel() {
    ShowLevelTimer();
    // The flags are set before the checkpoints are shown, because that step can complete the
    // course at once; set afterwards, they would restart the clock of a finished run.
    canStart = true;
    levelInProgress = true;
    starting = false;
    // Before the display step, which ends a course without checkpoints at once.
    if (engine::Transform* a = arrow.Get()) a->gameObject()->SetActive(true);
    if (::LevelController* course = LevelController.Get()) {
        course->nextCheckpoint = 0;
        course->GetCheckpoints();
        course->ShowFirstCheckpoints();
    }
}

void LevelInterface::ShowLevelCompleted() {
    // Showing and paying are one step, so a panel already up means the run was paid, and a
    // repeated report pays nothing more.
    if (levelCompleted && levelCompleted->activeSelf()) return;
    Write(yourTime.Get(), Helper::FormatTime(t));
    // The limits are strict: with time1 60 and time2 90, a run of 59.9 earns the first tier, 60
    // the second and 90 the third.
    const RewardTier& tier = rewards.For(t);
    moneyWon = tier.money, goldWon = tier.gold, xpWon = tier.xp;
    completionShown_ = moneyWon;
    Write(completedMoney.Get(), std::to_string(moneyWon));
    Write(completedGold.Get(), std::to_string(goldWon));
    Write(completedXP.Get(), std::to_string(xpWon));
    SaveSystem::AddMoney(moneyWon, false);
    SaveSystem::AddGold(goldWon, false);
    SaveSystem::AddXP(xpWon, false);
    Hide(levelInfo.Get());
    Hide(levelStarted.Get());
    Hide(levelTimer.Get());
    Show(levelCompleted.Get());
    if (engine::Transform* a = arrow.Get()) a->gameObject()->SetActive(false);
}

// The clock is stopped first; ShowLevelCompleted then reads the t that Update left.
void LevelInterface::LevelCompleted() {
    canStart = false;
    levelInProgress = false;
    ShowLevelCompleted();
}

// Puts back the state from before Play but leaves panels, checkpoints and a pending countdown to
// the callers, which differ in what they have to clear.
void LevelInterface::ResetLevel() {
    canStart = levelInProgress = starting = false;
    countdown = defaultCountdown;
    if (::LevelController* course = LevelController.Get()) {
        course->started = false;
        course->SetVisible();
    }
}

// The started flag has to be tested before ResetLevel clears it; otherwise cancelling a running
// countdown would also count as closing the info panel.
void LevelInterface::ClickCancelStart() {
    // Before Play this is the info panel's Close: it stays closed while the vehicle is there.
    if (::LevelController* course = LevelController.Get(); course && !course->started)
        course->CloseInfo();
    ResetLevel();
    CancelInvoke(kCountdown);
    HideAll();
}

// No countdown is cancelled here, since its last step did that before the run began, but the
// course's checkpoints are still out.
void LevelInterface::ClickCancelLevelInProgress() {
    ResetLevel();
    if (::LevelController* course = LevelController.Get()) course->HideCheckPoints();
    HideAll();
}

void LevelInterface::ClickOK() {
    ResetLevel();
    HideAll();
}

// Each call pays the three amounts, so it belongs to one collected crate. They must be set
// beforehand.
void LevelInterface::ShowCrate() {
    crateShown_ = crateMoney;
    Write(crateMoneyText.Get(), std::to_string(crateMoney));
    Write(crateGoldText.Get(), std::to_string(crateGold));
    Write(crateXPText.Get(), std::to_string(crateXP));
    Show(crateHolder.Get());
    SaveSystem::AddMoney(crateMoney, false);
    SaveSystem::AddGold(crateGold, false);
    SaveSystem::AddXP(crateXP, false);
}

void LevelInterface::ClickCrateOK() {
    crateMoney = crateGold = crateXP = 0;
    HideCrate();
}

void LevelInterface::ClickGratisMoney() {
    bonusMoney = kFreeMoney;
    // Noted before the request, so DoubleCoins finds it even if the event comes during the call.
    videoFor_ = VideoFor::FreeMoney;
    if (RewardedVideoAds* ads = RewardedVideoAds::instance.Get()) ads->ClickDoubleCoins(kFreeMoney);
}

void LevelInterface::ClickDoubleMoneyCrate() {
    videoFor_ = VideoFor::Crate;
    if (RewardedVideoAds* ads = RewardedVideoAds::instance.Get()) ads->ClickDoubleCoins(crateMoney);
}

// Asks for the win itself, not the total on the panel, so money from an earlier video is not
// doubled.
void LevelInterface::ClickDoubleMoneyLevel() {
    videoFor_ = VideoFor::Completion;
    if (RewardedVideoAds* ads = RewardedVideoAds::instance.Get()) ads->ClickDoubleCoins(moneyWon);
}

// Taking the note also clears it, so an event without a new request changes nothing. After a win
// of 500, the completion video brings the total to 1000 and the free money to 1150.
void LevelInterface::DoubleCoins() {
    // The video pays what its button asked for; the panel adds that to what it shows.
    switch (std::exchange(videoFor_, VideoFor::None)) {
        case VideoFor::Crate:
            crateShown_ += crateMoney;
            Write(crateMoneyText.Get(), std::to_string(crateShown_));
            break;
        case VideoFor::Completion:
            completionShown_ += moneyWon;
            // Career levels and challenges share moneyWon and the total, so both panels' texts are
            // written, whichever is up.
            Write(careerMoneyWon.Get(), std::to_string(completionShown_));
            Write(completedMoney.Get(), std::to_string(completionShown_));
            break;
        case VideoFor::FreeMoney:
            completionShown_ += kFreeMoney;
            Write(completedMoney.Get(), std::to_string(completionShown_));
            break;
        case VideoFor::None:
            break;
    }
}
