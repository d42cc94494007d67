#pragma once

#include "client/core/Global.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// A fresh engine on a virtual clock, with Global back at its start state.
class GlobalTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::Reset();
    }
    void TearDown() override {
        Global::Reset();
        EngineTest::TearDown();
    }
};

}  // namespace vorn::test
