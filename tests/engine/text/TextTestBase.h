/*
 * Gives derived cases a known font folder, a quiet log and a list of the error messages logged, so
 * they can lay out text and then check what was reported. The font library and the log are shared
 * static state, so both are reset before and after each case.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSettings.h"

namespace vorn::test {

// Fonts from the repository's assets, the log captured, and the font
// library back to its start state after each case.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FontLibrary::Reset();
        engine::FontLibrary::SetFolder(std::string(VORN_SOURCE_DIR) + "/assets/fonts");
        engine::Log::Reset();
        engine::Log::SetEcho(false);
        // The listener captures this fixture by address, so it must not be called after the case
        // object is gone.
        engine::Log::SetListener(
            [this](engine::LogLevel level, const std::string& message, const std::string&) {
                if (level == engine::LogLevel::Error) errors.push_back(message);
            });
    }

    void TearDown() override {
        engine::FontLibrary::Reset();
        engine::Log::Reset();
    }

    static engine::TextSettings Plain(int size = 24) {
        engine::TextSettings settings;
        settings.style.size = size;
        return settings;
    }
    // Differs from Plain in the formula flag alone.
    static engine::TextSettings Formula(int size = 24) {
        engine::TextSettings settings = Plain(size);
        settings.formula = true;
        return settings;
    }

    std::vector<std::string> errors;
};

}  // namespace vorn::test
