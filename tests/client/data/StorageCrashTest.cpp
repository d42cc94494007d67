#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "StorageFixture.h"

using namespace vorn;

namespace {

using StorageCrashTest = StorageFixture;

// Every saved document is self-checking: "n" says how many times "pad"
// repeats its digit, so a torn or mixed file cannot pass for a whole one.
std::string Expected(long n) {
    return std::string(50000 + static_cast<std::size_t>(n % 7) * 9000,
                       static_cast<char>('0' + n % 10));
}

[[noreturn]] void SaveForever(long start) {
    LocalStorage* s = LocalStorage::Get("global", true);
    for (long n = start;; ++n) {
        s->data.Set("pad", Expected(n));
        s->data.Set("n", n);
        s->CheckNeedsSaving();
    }
}

TEST_F(StorageCrashTest, KilledWriterLeavesOldOrNewDocument) {
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    LocalStorage* seed = LocalStorage::Get("global", true);
    seed->data.Set("pad", Expected(0));
    seed->data.Set("n", 0);
    seed->Save();
    long lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        Restart();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(lastSeen + 1);
        // A real wall-clock pause: the point is to kill a real writer mid-way.
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        std::string text = LocalStorage::ReadCrypto(PathOf("global.sav"));
        JSON doc = JSON::Parse(text);
        ASSERT_TRUE(doc.IsMap()) << "round " << round << ": torn file of " << text.size()
                                 << " bytes";
        long n = doc["n"].AsLong();
        ASSERT_GE(n, lastSeen) << "round " << round << ": went back to an older document";
        ASSERT_EQ(doc["pad"].Str(), Expected(n)) << "round " << round;
        lastSeen = n;
    }
    EXPECT_GT(lastSeen, 0) << "the writer never finished a save: the kills tested nothing";
}

}  // namespace
