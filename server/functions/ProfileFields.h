#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "server/api/FieldReader.h"
#include "server/store/UserStore.h"

namespace server {

// The profile fields of "updateUser": birth date, gender, state, city and
// picture. Each is optional and null leaves it alone; a value of the wrong
// kind or out of range refuses the whole call with a text the device shows.
class ProfileFields {
  public:
    // The state keys the profile form offers, in its order: the 27 codes and
    // "Estrangeiro" (abroad).
    static const std::array<const char*, 28> kStates;
    // The gender options of the profile form; "Others" when none is chosen.
    static const std::array<const char*, 3> kGenders;
    static constexpr std::size_t kMaxCityLength = 60;  // characters
    // Birth dates from 1900-01-01 (UTC) up to the call's own time.
    static constexpr int64_t kEarliestBirthMs = -2'208'988'800'000;
    // A picture sent by the device: "#" + Base64 of a JPEG of at most this size.
    static constexpr std::size_t kMaxPictureBytes = 256 << 10;

    // Reads "birth_date", "gender", "state" and "city" into `update`.
    static void Read(const FieldReader& fields, int64_t nowMs, UserUpdate& update);
    // The JPEG bytes of a new picture in "thumbnail"; nullopt when the field
    // is absent, null or the picture the user already has (`current`).
    static std::optional<std::string> NewPicture(const FieldReader& fields,
                                                 const std::string& current);
};

}  // namespace server
