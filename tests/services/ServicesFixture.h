#pragma once
// The online services' tests: a fresh world with an in-memory store, links recorded, frames of
// 1/60 s of game time, and the maker's server on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/AppSettings.h"
#include "platform/engine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Web.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/LocalServers.h"

class ServicesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.running());
        store_ = engine::PreferencesStore::OpenInMemory();
        engine::PlayerPrefs::Use(store_.get());
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        engine::Application::SetURLOpener([](const std::string&) {});
        engine::Application::ClearOpenedURLs();
        UseServer(server.base());
    }
    void TearDown() override {
        EngineTest::TearDown();
        EXPECT_EQ(engine::WebRequest::LiveCount(), 0) << "a request outlived the world";
        engine::PlayerPrefs::Use(nullptr);
        engine::Application::SetURLOpener({});
        AppSettings::RestoreDefaults();
    }

    static void UseServer(const std::string& base) {
        std::string error;
        ASSERT_TRUE(AppSettings::SetServerAddress(base, error)) << error;
    }
    // The ways a request fails: an HTTP error status, or no server at all.
    struct Failure {
        const char* name;
        int status;  // 0: the connection is refused
    };
    static constexpr Failure kFailures[] = {{"404", 404}, {"500", 500}, {"refused", 0}};
    // Makes the next request to `path` fail as `failure` says, with `body` for a status.
    void Fail(const Failure& failure, const std::string& path, const std::string& body) {
        server.Answer(path, failure.status, body);
        UseServer(failure.status
                      ? server.base()
                      : "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()));
    }

    // A new object at the root of the active scene with one component.
    template <class T>
    static T* Add(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }

    // Runs frames until `done` holds, giving the network real time between them; false when it
    // does not hold within a few seconds.
    static bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Engine::Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs the frame that starts new components, then frames until no request is left.
    static bool Settle() {
        engine::Engine::Step();
        return RunUntil([] { return engine::WebRequest::LiveCount() == 0; });
    }
    // Runs `frames` frames spread over at least `span` of real time, so replies that are coming
    // would have come.
    static void RunFor(int frames, std::chrono::milliseconds span) {
        const auto pause = span / (frames > 0 ? frames : 1);
        for (int i = 0; i < frames; ++i) {
            engine::Engine::Step();
            std::this_thread::sleep_for(pause);
        }
    }

    testing_support::GameServer server;

private:
    std::unique_ptr<engine::PreferencesStore> store_;
};
