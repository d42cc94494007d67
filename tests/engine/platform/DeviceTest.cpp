/*
 * Covers the device identity, the build facts and the opening of addresses. The id is created on
 * first request, stored in the data folder and held in memory; Device::Reset drops the memory,
 * which lets a test play the next run. The same reset also empties the list of opened addresses.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

#include "tests/engine/EngineTestBase.h"

namespace {

using engine::DataFolder;
using engine::Device;
using engine::FileSystem;

class DeviceTest : public vorn::test::EngineTest {};

// Digits, optionally followed by a dot and more digits.
bool IsPlainDecimal(std::string_view text) {
    auto digits = [](std::string_view part) {
        // Refuses a dot without digits on both sides, such as "1." or ".5".
        if (part.empty()) return false;
        for (char c : part) {
            // isdigit is undefined for negative values, which a plain char may hold.
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        return true;
    };
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return digits(text);
    // Splits at the first dot only. "17.1" passes as "17" and "1", while "1.2.3" fails because its
    // second part "2.3" still contains a dot.
    return digits(text.substr(0, dot)) && digits(text.substr(dot + 1));
}

TEST_F(DeviceTest, DeviceIdIsMadeOnceAndKeptAcrossRuns) {
    std::string id = Device::GetDeviceId();
    EXPECT_TRUE(Device::IsValidDeviceId(id)) << id;
    // A version 4, RFC 4122 variant UUID.
    EXPECT_EQ(id[14], '4') << id;
    // With groups of 8-4-4-4-12 digits, index 14 opens the third group and 19 the fourth. The
    // variant fixes the top two bits to 10, which leaves 8, 9, a or b.
    EXPECT_NE(std::string_view("89ab").find(id[19]), std::string_view::npos) << id;
    EXPECT_EQ(Device::GetDeviceId(), id);
    Device::Reset();  // the next run reads it back
    EXPECT_EQ(Device::GetDeviceId(), id);
    EXPECT_EQ(FileSystem::ReadFile(tempDir + "/device-id"), id + "\n");

    // Another data folder, another device.
    DataFolder::SetPath(tempDir + "/other");
    // Without this the id in memory would hide the change of folder.
    Device::Reset();
    EXPECT_NE(Device::GetDeviceId(), id);
}

TEST_F(DeviceTest, ADamagedIdFileIsReplaced) {
    // The last text has the length, dashes and version digit of an id, but in capitals.
    for (const char* text : {"", "not-an-id", "ABCDEFAB-1234-4123-8123-123456789ABC\n"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(FileSystem::WriteFileAtomic(tempDir + "/device-id", text));
        Device::Reset();
        std::string id = Device::GetDeviceId();
        EXPECT_TRUE(Device::IsValidDeviceId(id));
        // Forces the second read to come from the file, which proves that the replacement was
        // saved and not just held in memory.
        Device::Reset();
        EXPECT_EQ(Device::GetDeviceId(), id);
    }
}

TEST_F(DeviceTest, BuildAndPlatformFacts) {
    // A plain decimal number: the app compares versions as numbers.
    EXPECT_TRUE(IsPlainDecimal(Device::GetAppVersion())) << Device::GetAppVersion();
#if defined(__linux__) && !defined(__ANDROID__)
    // Android also defines __linux__, hence the extra condition.
    EXPECT_EQ(Device::GetPlatformName(), "Linux");
#endif
}

TEST_F(DeviceTest, OpeningAnAddressIsLoggedAndRemembered) {
    Device::OpenUrl("https://vorn.example/share?type=quiz&pin=ABC123");
    Device::OpenUrl("mailto:help@vorn.example");
    EXPECT_EQ(Device::GetOpenedUrls(),
              (std::vector<std::string>{"https://vorn.example/share?type=quiz&pin=ABC123",
                                        "mailto:help@vorn.example"}));
    EXPECT_TRUE(AnyContains(infos, "https://vorn.example/share?type=quiz&pin=ABC123"));
    Device::Reset();
    EXPECT_TRUE(Device::GetOpenedUrls().empty());
}

}  // namespace
