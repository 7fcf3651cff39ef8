#include "driving/LevelInterface.h"

#include <string>

#include "core/GamePlayData.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(LevelInterface, engine::Behaviour) {
    t.Field("vc", &LevelInterface::vc);
    t.Field("arrow", &LevelInterface::arrow);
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
    t.Field("time1", &LevelInterface::time1);
    t.Field("time2", &LevelInterface::time2);
    t.Field("money1", &LevelInterface::money1);
    t.Field("money2", &LevelInterface::money2);
    t.Field("money3", &LevelInterface::money3);
    t.Field("gold1", &LevelInterface::gold1);
    t.Field("gold2", &LevelInterface::gold2);
    t.Field("gold3", &LevelInterface::gold3);
    t.Field("xp1", &LevelInterface::xp1);
    t.Field("xp2", &LevelInterface::xp2);
    t.Field("xp3", &LevelInterface::xp3);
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
}

namespace {
void Hide(engine::GameObject* o) {
    if (o) o->SetActive(false);
}
}  // namespace

void LevelInterface::Start() {
    isLevelCompleted = false;
    HideCrate();
    HideAll();
}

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

void LevelInterface::ShowCareerCompleted() {
    if (careerCompleted && careerCompleted->activeSelf()) return;
    isLevelCompleted = true;
    moneyWon = money1;
    if (careerMoneyWon) careerMoneyWon->text = std::to_string(moneyWon);
    SaveSystem::AddMoney(moneyWon, false);
    // The last level of a world unlocks nothing.
    if (GamePlayData::maxLevels >= GamePlayData::level + 1)
        SaveSystem::UnlockNextLevel(GamePlayData::level, GamePlayData::terrain);
    HideAll();
    if (careerCompleted) careerCompleted->SetActive(true);
}
