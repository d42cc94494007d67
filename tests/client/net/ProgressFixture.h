#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "tests/client/core/GlobalTestBase.h"

namespace vorn::test {

// A signed-in user's document ("7") on a fresh data folder and a virtual
// clock, without any network: for the progress store's own logic.
class ProgressTest : public GlobalTest {
  public:
    // Records as the store writes them, at a chosen time.
    static JSON Score(std::int64_t t, int categoryId, int score, int corrects = 0, int answers = 0,
                      const char* mode = "SINGLE") {
        return JSON::Rec({{"type", "score"},
                          {"datetime", t},
                          {"info", JSON::Rec({{"score", score},
                                              {"total_corrects", corrects},
                                              {"total_answers", answers},
                                              {"type", mode},
                                              {"categoryId", categoryId}})}});
    }
    static JSON Items(std::int64_t t, const JSON& items) {
        return JSON::Rec({{"type", "items"}, {"datetime", t}, {"info", items}});
    }
    static JSON Level(std::int64_t t, int level) {
        return JSON::Rec(
            {{"type", "newLevel"}, {"datetime", t}, {"info", JSON::Rec({{"level", level}})}});
    }

  protected:
    void SetUp() override {
        GlobalTest::SetUp();
        storage = LocalStorage::Get("7", true);
        ASSERT_NE(storage, nullptr);
        storage->data.Set("progress", JSON::List());
        Server::SetUserStorage(storage);
    }
    void TearDown() override { GlobalTest::TearDown(); }

    JSON Progress() const { return storage->data["progress"]; }
    std::string ProgressText() const { return Progress().ToString(); }
    // Replaces the stored list.
    void StoreProgress(const JSONList& records) const {
        storage->data.Set("progress", JSON(records));
    }

    LocalStorage* storage = nullptr;
};

}  // namespace vorn::test
