/*
 * Checks preferences kept as one JSON document: what reads back after a set, a null or a restart,
 * and when the document reaches the disk. PPrefs::Set() changes it in memory and marks it, and
 * LocalStorage::CheckAllNeedsSaving() writes it.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"

using namespace vorn;

namespace {

using PPrefsTest = StorageFixture;

TEST_F(PPrefsTest, FloatZeroReadsBackAsZeroAndAsLongAfterRestart) {
    PPrefs::Set("allow_sound", 0.f);
    JSON now = PPrefs::Get("allow_sound", 1);
    EXPECT_EQ(now, 0);
    EXPECT_EQ(now.type(), JSONTYPE::DOUBLE);
    EXPECT_EQ(now.AsInt(), 0);
    LocalStorage::CheckAllNeedsSaving();

    Restart();
    JSON later = PPrefs::Get("allow_sound", 1);
    // The file does not keep the number's type: a stored 0.f comes back as a whole number. AsInt()
    // gives the same result for both.
    EXPECT_EQ(later.type(), JSONTYPE::LONG);
    EXPECT_EQ(later.AsInt(), 0);
}

TEST_F(PPrefsTest, NullValueReadsAsDefaultButStaysInTheFile) {
    PPrefs::Set("serverURL", "http://a");
    PPrefs::Set("serverURL", JSON::Null());
    EXPECT_EQ(PPrefs::Get("serverURL", "http://default").Str(), "http://default");
    // Without a default the null itself is returned.
    EXPECT_TRUE(PPrefs::Get("serverURL").IsNullRef());
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_EQ(LocalStorage::ReadCrypto(PathOf("PPrefs.sav")), R"({"serverURL":null})");
}

TEST_F(PPrefsTest, SetKeepsKeyPositionAndMarksForSaving) {
    PPrefs::Set("deviceID", "d1");
    PPrefs::Set("ServerName", "PROD");
    PPrefs::Set("deviceID", "d2");
    EXPECT_TRUE(PPrefs::localS()->needSaving);
    EXPECT_EQ(PPrefs::localS()->data.ToString(), R"({"deviceID":"d2","ServerName":"PROD"})");
    // Nothing is written before the end-of-frame check.
    EXPECT_EQ(LocalStorage::ReadCrypto(PathOf("PPrefs.sav")), "{}");
}

TEST_F(PPrefsTest, StoredNodeIsNotTiedToTheCallersNode) {
    JSON mine = JSON::Parse(R"({"x":1})");
    PPrefs::Set("obj", mine);
    EXPECT_TRUE(PPrefs::Get("obj")["x"] == 1);
    // The stored node shares the caller's map (no copy through text), but has
    // no parent: a mutation through it does not mark the document.
    PPrefs::localS()->needSaving = false;
    mine.Set("x", 2);
    EXPECT_EQ(PPrefs::Get("obj")["x"].AsInt(), 2);
    EXPECT_FALSE(PPrefs::localS()->needSaving);
}

}  // namespace
