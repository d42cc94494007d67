/*
 * Reports the app version, the platform name and a lasting device id, and records the addresses
 * the app asks to open. The id and the address list share one state object behind S(), which
 * Reset() replaces as a whole. The first GetDeviceId() reads the id file or makes a new id and
 * writes it back; later calls answer from memory. The references handed out point into that state,
 * so none may be used after Reset().
 */
#include "engine/platform/Device.h"

#include <cstdint>
#include <optional>
#include <random>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"

#ifndef VORN_APP_VERSION
#define VORN_APP_VERSION "0"
#endif

namespace engine {

namespace {

struct State {
    std::optional<std::string> deviceId;
    std::vector<std::string> openedUrls;
};

State& S() {
    static State state;
    return state;
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

std::string MakeDeviceId() {
    // Straight from the system's entropy: the engine's Random is seedable by tests.
    std::random_device entropy;
    unsigned char bytes[16];
    // Each 32-bit word fills four bytes, lowest first: 0x0a0b0c0d is stored as 0d 0c 0b 0a.
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t word = entropy();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    // Only the upper four bits are replaced: 0xff becomes 0x4f, so the third group starts with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    // The top two bits become 10: 0xff turns into 0xbf, so the fourth group starts with 8, 9, a or
    // b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, which gives groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 0x0f];
    }
    return id;
}

std::string LoadOrMakeDeviceId() {
    std::string path = DataFolder::GetFilePath(Device::kDeviceIdFileName);
    if (FileSystem::Exists(path)) {
        std::string error;
        if (auto text = FileSystem::ReadFile(path, &error)) {
            // The file ends with the newline added on writing, and the 36-character check would
            // refuse the id with it.
            std::string id = *text;
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
            if (Device::IsValidDeviceId(id)) return id;
            Log::Warning("Device: " + path + " does not hold a device id; making a new one");
        } else {
            Log::Warning("Device: " + error + "; making a new device id");
        }
    }
    std::string id = MakeDeviceId();
    // A failed write is not fatal: the caller still gets the new id and keeps it in memory.
    if (FileResult written = FileSystem::WriteFileAtomic(path, id + "\n"); !written) {
        Log::Error("Device: " + written.error + "; the device id lasts for this run only");
    }
    return id;
}

}  // namespace

std::string Device::GetAppVersion() {
    return VORN_APP_VERSION;
}

const std::string& Device::GetDeviceId() {
    State& s = S();
    if (!s.deviceId) s.deviceId = LoadOrMakeDeviceId();
    return *s.deviceId;
}

bool Device::IsValidDeviceId(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // The dash positions in the finished text, counted from 0.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !IsLowerHex(id[i])) return false;
    }
    return true;
}

std::string Device::GetPlatformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#elif defined(__linux__)
    return "Linux";
#else
    return "Unknown";
#endif
}

void Device::OpenUrl(std::string_view url) {
    Log::Info("OpenURL: " + std::string(url));
    S().openedUrls.emplace_back(url);
}

const std::vector<std::string>& Device::GetOpenedUrls() {
    return S().openedUrls;
}

void Device::Reset() {
    S() = State{};
}

}  // namespace engine
