#pragma once

#include "client/app/ClientReset.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// A fresh engine on a virtual clock, with the client back at its start state.
class GlobalTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetClient();
    }
    void TearDown() override {
        ResetClient();
        EngineTest::TearDown();
    }
};

}  // namespace vorn::test
