#pragma once

// Every "type" the server puts in an error object, with the HTTP status it is
// sent with. Clients branch on these names, so they never change once shipped.
namespace server::ErrorType {

// The request itself.
inline constexpr const char* kBadRequest = "BADREQUEST";            // 400 malformed body or fields
inline constexpr const char* kUnknownFunction = "UNKNOWNFUNCTION";  // 404 no such "/app" function
inline constexpr const char* kAuth = "AUTH";          // 401 missing, bad or expired token
inline constexpr const char* kNotFound = "NOTFOUND";  // 404 no such route or file
inline constexpr const char* kMethodNotAllowed = "METHODNOTALLOWED";  // 405
inline constexpr const char* kTooLarge = "TOOLARGE";                  // 413 body over the limit
inline constexpr const char* kUnpredicted = "UNPREDICTED";          // 500 the server's own failure
inline constexpr const char* kTooManyRequests = "TOOMANYREQUESTS";  // 429 over a rate limit
inline constexpr const char* kTimeout = "TIMEOUT";                  // 408 request not read in time

// Sign-in and registration.
inline constexpr const char* kInvalidEmail = "INVALIDEMAIL";    // 400
inline constexpr const char* kInvalidName = "INVALIDNAME";      // 400
inline constexpr const char* kShortPassword = "SHORTPASSWORD";  // 400
inline constexpr const char* kLongPassword = "LONGPASSWORD";    // 400
inline constexpr const char* kTerms = "TERMS";                  // 400 terms of use not accepted
inline constexpr const char* kEmailTaken = "EMAILTAKEN";        // 409
inline constexpr const char* kUnknownEmail = "UNKNOWNEMAIL";    // 404
inline constexpr const char* kWrongPassword = "WRONGPASSWORD";  // 401
inline constexpr const char* kNoPassword = "NOPASSWORD";        // 400 social sign-in account
inline constexpr const char* kInvalidCode = "INVALIDCODE";      // 400 reset code wrong or expired
inline constexpr const char* kTooManyAttempts = "TOOMANYATTEMPTS";  // 429 wait before trying again
inline constexpr const char* kBusy = "BUSY";  // 503 too many sign-ins waiting for a hash

// Leagues.
inline constexpr const char* kForbidden = "FORBIDDEN";    // 403 the league's administrator only
inline constexpr const char* kLeagueFull = "LEAGUEFULL";  // 409 no room for more players
inline constexpr const char* kTooManyLeagues = "TOOMANYLEAGUES";  // 409 the user's leagues at most

}  // namespace server::ErrorType
