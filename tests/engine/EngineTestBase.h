#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineReset.h"
#include "engine/loop/VirtualClock.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/World.h"

namespace vorn::test {

// Every engine single instance back to its start state; sounds never reach
// a real device.
inline void ResetEngine() {
    engine::ResetAll();
    engine::Config::Set("audio.backend", "silent");
}

// A fresh engine for each case: empty world, a virtual clock, a temporary
// data folder, and the log captured instead of printed.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEngine();
        char pattern[] = "/tmp/vorn-engine-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tempDir = pattern;
        engine::DataFolder::SetPath(tempDir);
        clock = std::make_shared<engine::VirtualClock>();
        engine::Engine::SetClock(clock);
        engine::Log::SetEcho(false);
        engine::Log::SetListener(
            [this](engine::LogLevel level, const std::string& message, const std::string&) {
                (level == engine::LogLevel::Error     ? errors
                 : level == engine::LogLevel::Warning ? warnings
                                                      : infos)
                    .push_back(message);
            });
    }

    void TearDown() override {
        ResetEngine();
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }

    // One frame after `seconds` of virtual time.
    void Frame(double seconds = 1.0 / 64) {
        clock->Step(seconds);
        engine::Engine::RunFrame();
    }

    static bool AnyContains(const std::vector<std::string>& lines, std::string_view text) {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool ErrorLogged(std::string_view text) const { return AnyContains(errors, text); }

    std::string tempDir;
    std::shared_ptr<engine::VirtualClock> clock;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;
};

}  // namespace vorn::test
