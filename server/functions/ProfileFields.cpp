/*
 * Turns the optional profile fields of a call into checked values. Read fills a UserUpdate, while
 * NewPicture hands back decoded bytes and stores nothing. Both pass over an absent or null field
 * and throw at the first value they refuse. Read may have set some members by then, so an update
 * must not be used after a throw.
 */
#include "server/functions/ProfileFields.h"

#include <algorithm>
#include <string_view>

#include "server/api/ApiError.h"
#include "server/functions/PersonName.h"
#include "server/util/Base64.h"

namespace server {

const std::array<const char*, 28> ProfileFields::kStates = {
    "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "Estrangeiro",
};

const std::array<const char*, 3> ProfileFields::kGenders = {"Masculino", "Feminino", "Others"};

namespace {

constexpr std::size_t kMaxKeyBytes = 32;

// Absent and null both leave the field as it is.
bool Null(const FieldReader& fields, const char* name) {
    return !fields.Has(name);
}

// The match is exact, case included: "SP" passes and "sp" is refused. Nullopt comes from an absent
// or null field only.
template <std::size_t N>
std::optional<std::string> Key(const FieldReader& fields, const char* name,
                               const std::array<const char*, N>& allowed, const char* refusal) {
    if (Null(fields, name)) return std::nullopt;
    const std::string value = fields.String(name, kMaxKeyBytes);
    const bool known =
        std::any_of(allowed.begin(), allowed.end(), [&](const char* key) { return value == key; });
    if (!known) throw ApiError::BadRequest(refusal);
    return value;
}

// Looks at the JPEG start marker FF D8 and the FF that opens the next marker; the rest is not
// decoded. Without the casts a signed char could not equal 0xFF.
bool IsJpeg(std::string_view bytes) {
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

}  // namespace

void ProfileFields::Read(const FieldReader& fields, int64_t nowMs, UserUpdate& update) {
    update.state = Key(fields, "state", kStates, "Estado inválido.");
    update.gender = Key(fields, "gender", kGenders, "Gênero inválido.");
    if (!Null(fields, "city")) {
        // Four bytes is the longest UTF-8 form of a character, so 60 characters fit in these 240
        // bytes; PersonName does the exact count.
        const std::string typed = fields.String("city", kMaxCityLength * 4);
        const PersonName::Result city = PersonName::Check(typed, kMaxCityLength);
        if (city.problem && *city.problem != PersonName::Problem::Empty) {
            throw ApiError::BadRequest(
                "Cidade inválida: use até 60 letras, sem símbolos de controle.");
        }
        // An empty city, or one of spaces alone, is no error: it sets "", which differs from
        // nullopt, the untouched field.
        update.city = city.problem ? "" : city.name;
    }
    if (const auto birth = fields.OptionalInt("birth_date")) {
        // Both ends are allowed. Dates before 1970 are negative milliseconds, so a negative value
        // is valid.
        if (*birth < kEarliestBirthMs || *birth > nowMs) {
            throw ApiError::BadRequest("Data de nascimento inválida.");
        }
        update.birthDate = std::to_string(*birth);
    }
}

std::optional<std::string> ProfileFields::NewPicture(const FieldReader& fields,
                                                     const std::string& current) {
    // Base64 writes 4 characters for each group of up to 3 bytes: 262144 bytes make 87382 groups,
    // which with the '#' gives 349529 characters.
    constexpr std::size_t kMaxText = 1 + (kMaxPictureBytes + 2) / 3 * 4;
    if (Null(fields, "thumbnail")) return std::nullopt;
    const std::string text = fields.String("thumbnail", kMaxText);
    // Must come before the '#' test: the current picture may be a resource path, which begins with
    // '/'.
    if (text == current) return std::nullopt;
    // Only a picture of the device's own: the address of another is refused.
    if (text.empty() || text[0] != '#') {
        throw ApiError::BadRequest("Imagem inválida: envie uma foto do aparelho.");
    }
    const auto bytes = Base64::Decode(std::string_view(text).substr(1));
    // The text limit alone is not enough: 87382 groups without padding decode to 262146 bytes, two
    // too many.
    if (!bytes || !IsJpeg(*bytes) || bytes->size() > kMaxPictureBytes) {
        throw ApiError::BadRequest("Imagem inválida: envie uma foto JPEG de até 256 KB.");
    }
    return bytes;
}

}  // namespace server
