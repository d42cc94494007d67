#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Facts about the device and the build, and the system services that go
// with them.
class Device {
  public:
    static constexpr std::string_view kDeviceIdFileName = "device-id";

    // The app's version string from the build: a plain decimal number.
    static std::string GetAppVersion();
    // A random identifier made on first use and kept in the data folder, so
    // it stays the same across runs until the folder is cleared. Lower-case
    // hexadecimal in the 8-4-4-4-12 form of a version 4 UUID.
    static const std::string& GetDeviceId();
    // "Linux", "Android", "iOS", "macOS", "Windows" or "Unknown".
    static std::string GetPlatformName();

    // Opens an address with the system. The desktop build logs it and keeps
    // it in GetOpenedUrls() instead.
    static void OpenUrl(std::string_view url);
    static const std::vector<std::string>& GetOpenedUrls();

    // Whether a text has the form GetDeviceId() makes.
    static bool IsValidDeviceId(std::string_view id);
    // Back to the start state: the id is read again, no address opened.
    static void Reset();
};

}  // namespace engine
