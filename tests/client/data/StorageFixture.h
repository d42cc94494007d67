#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"

namespace vorn {

// A fresh, empty data folder per test, and storages forgotten between tests
// as if each test were a new process.
class StorageFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("vorn-storage-" + std::string(info->test_suite_name()) + "-" + info->name() +
                  "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::DataFolder::SetPath(folder.string());
        engine::Log::SetEcho(false);
        Restart();
    }
    void TearDown() override {
        Restart();
        engine::Log::Reset();
        std::filesystem::remove_all(folder);
    }
    // What a new process sees: nothing open, the files as they are on disk.
    static void Restart() {
        LocalStorage::ResetRegistry();
        PPrefs::Reset();
    }
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

    std::filesystem::path folder;
};

}  // namespace vorn
