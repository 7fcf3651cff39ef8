#pragma once
// A fresh world per test whose frames each take exactly one 0.02 s physics step.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"

namespace test_support {

class FixedStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(0.02));
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>());
    }
};

}  // namespace test_support
