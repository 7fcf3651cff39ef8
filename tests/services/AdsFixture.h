#pragma once
// The ads tests: a fresh world with an in-memory store, a virtual clock of 60 frames a second
// and the scripted ad network, which answers loads and ends videos only when told.

#include <cmath>
#include <memory>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "tests/engine/EngineFixture.h"

class AdsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        store_ = engine::PreferencesStore::OpenInMemory();
        engine::PlayerPrefs::Use(store_.get());
        engine::AdNetwork::UseScripted();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::PlayerPrefs::Use(nullptr);
    }

    // Frames for that many seconds of real time, whatever the time scale.
    static void Seconds(double seconds) {
        engine::Engine::Steps(static_cast<int>(std::lround(seconds * 60.0)));
    }

private:
    std::unique_ptr<engine::PreferencesStore> store_;
};
