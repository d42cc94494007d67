/*
 * Turns each provider's OAuth answer into the identity record of SignInBridge. A sign-in reads the
 * provider's settings, hands them to OAuthLoopback::Authorize, and its callback answers through cb
 * with a record or with null. Google and Apple get everything from the claims inside the identity
 * token, while Facebook needs a second request that trades the access token for a profile. The
 * callbacks capture cb and, for the profile request, the token, but not the bridge, so they do not
 * depend on the bridge object still being installed when they run.
 */
#include "client/core/SignInBridgeBrowser.h"

#include <utility>

#include "engine/net/Crypto.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

const char* StatusName(OAuthResult::Status status) {
    switch (status) {
        case OAuthResult::Status::OK:
            return "OK";
        case OAuthResult::Status::CANCELLED:
            return "CANCELLED";
        case OAuthResult::Status::FAILED:
            return "FAILED";
        case OAuthResult::Status::NO_DATA:
            return "NO_DATA";
    }
    // The switch has no default, so a compiler can warn when an enumerator is added; this line
    // serves values outside the enumeration.
    return "?";
}

// Builds the provider from its settings at each call; no result is kept here.
bool Configured(const char* key) {
    return OAuthProvider::FromSettings(key).IsConfigured();
}

}  // namespace

bool SignInBridgeBrowser::AnyConfigured() {
    return Configured("google") || Configured("facebook") || Configured("apple");
}

// Narrows the base class, which offers every provider, to the ones that have settings.
bool SignInBridgeBrowser::Offers(Provider provider) const {
    switch (provider) {
        case Provider::Google:
            return Configured("google");
        case Provider::Facebook:
            return Configured("facebook");
        case Provider::Apple:
            return Configured("apple");
    }
    return false;
}

// Cuts out the text between the first two dots, decodes it and parses it. For "aaa.bbb.ccc" the
// dots are at 3 and 7, so substr(4, 3) gives "bbb".
JSON SignInBridgeBrowser::Claims(const std::string& idToken) {
    const std::size_t first = idToken.find('.');
    // Without a first dot the search is skipped and npos passed on, since npos + 1 would wrap to
    // 0. One check below then covers both no dot and a single dot.
    const std::size_t second = first == std::string::npos ? first : idToken.find('.', first + 1);
    if (second == std::string::npos) return JSON::Null();
    const auto payload = engine::Crypto::Base64UrlDecode(
        std::string_view(idToken).substr(first + 1, second - first - 1));
    if (!payload) return JSON::Null();
    JSON claims = JSON::Parse(*payload);
    // Valid JSON that is not a map, such as a list or a number, also counts as no claims, so
    // callers can look up keys after a single IsNull test.
    return claims.IsMap() ? claims : JSON::Null();
}

void SignInBridgeBrowser::OnSignGoogle(Callback cb) {
    engine::Log::Info("GOOGLE Calling SignIn");
    OAuthLoopback::Authorize(OAuthProvider::FromSettings("google"), [cb](const OAuthResult& r) {
        // Cancelling is handled first, or the missing token would have it reported as an
        // unexpected failure further down.
        if (r.status == OAuthResult::Status::CANCELLED) {
            engine::Log::Error("GOOGLE OnAuthenticationFinished Canceled");
            if (cb) cb(JSON::Null());
            return;
        }
        // Tokens are read only on OK. Otherwise the text is empty, has no dots, and Claims turns
        // it into null.
        const std::string idToken =
            r.status == OAuthResult::Status::OK ? r.tokens["id_token"].Str() : "";
        const JSON claims = Claims(idToken);
        // "sub" is required because it becomes google_id; an empty name or email does not stop the
        // sign-in.
        if (r.status != OAuthResult::Status::OK || claims.IsNull() || claims["sub"].Str().empty()) {
            if (r.status == OAuthResult::Status::FAILED) {
                engine::Log::Error(std::string("GOOGLE OnAuthenticationFinished Error: ") +
                                   StatusName(r.status) + " " + r.error);
            } else {
                // Reached by NO_DATA, and by OK when the token is missing, unreadable or has no
                // "sub".
                engine::Log::Error(
                    "GOOGLE OnAuthenticationFinished Unexpected Exception?!? no identity token");
            }
            if (cb) cb(JSON::Null());
            return;
        }
        const std::string name = claims["name"].Str();
        const std::string userId = claims["sub"].Str();
        const std::string email = claims["email"].Str();
        engine::Log::Info("GOOGLE DisplayName=" + name);
        engine::Log::Info("GOOGLE UserId=" + userId);
        engine::Log::Info("GOOGLE Email=" + email);
        // Calling an empty std::function throws, so each answer tests cb first.
        if (cb) {
            cb(JSON::Rec({{"name", name},
                          {"email", email},
                          {"google_id", userId},
                          {"google_token", idToken}}));
        }
    });
}

void SignInBridgeBrowser::OnSignFace(Callback cb) {
    OAuthLoopback::Authorize(OAuthProvider::FromSettings("facebook"), [cb](const OAuthResult& r) {
        // Stays empty for every status but OK, which lets the next test tell a success without a
        // token from a usable one.
        const std::string access =
            r.status == OAuthResult::Status::OK ? r.tokens["access_token"].Str() : "";
        // No result at all: still an answer, or the log-in screen would wait
        // for ever under its overlay.
        if (r.status == OAuthResult::Status::NO_DATA ||
            (r.status == OAuthResult::Status::OK && access.empty())) {
            engine::Log::Error("FACEBOOK HandleResult NULL");
            if (cb) cb(JSON::Null());
            return;
        }
        engine::Log::Info(
            std::string("FACEBOOK HandleResult: ") + StatusName(r.status) +
            " cancelled=" + (r.status == OAuthResult::Status::CANCELLED ? "True" : "False") +
            (r.error.empty() ? "" : " error=" + r.error));
        if (r.status == OAuthResult::Status::FAILED) {
            engine::Log::Error("FACEBOOK Error Response:\n" + r.error);
            if (cb) cb(JSON::Null());
            return;
        }
        if (r.status == OAuthResult::Status::CANCELLED) {
            if (cb) cb(JSON::Null());
            return;
        }
        // Only OK with a non-empty token gets this far. The answer to cb now depends on the
        // profile request.
        GetFacebookData(access, cb);
    });
}

void SignInBridgeBrowser::GetFacebookData(const std::string& accessToken, Callback cb) {
    std::string url = engine::Config::Get("signin.facebook.graphURL");
    // The configured URL may already carry a query: one ending in "/me" continues with "?fields=",
    // one ending in "/me?a=1" with "&fields=".
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += std::string("fields=") + FACEBOOK_FIELDS;
    engine::HttpRequest request;
    request.url = url;
    // The token travels in a header, so the URL built above does not contain it.
    request.headers.Set("Authorization", "Bearer " + accessToken);
    request.headers.Set("Accept", "application/json");
    request.timeoutSeconds = 30;
    engine::HttpClient::Send(std::move(request), [accessToken, cb](const engine::HttpResponse& r) {
        const JSON profile = JSON::Parse(r.body);
        // An HTTP error, a body that is not a map and a profile without an id all end as no
        // identity, since facebook_id cannot be left empty.
        if (r.IsError() || !profile.IsMap() || profile["id"].Str().empty()) {
            engine::Log::Error("FACEBOOK GetFacebookData Error:" +
                               (r.errorText.empty() ? std::string(" no profile") : r.errorText));
            if (cb) cb(JSON::Null());
            return;
        }
        engine::Log::Info("FACEBOOK GetFacebookData " + r.body);
        engine::Log::Info("respFace " + profile.ToString());
        const std::string userId = profile["id"].Str();
        std::string email = profile["email"].Str();
        // A profile can come without an e-mail. The record then gets one made from the id: id "42"
        // gives "EMAIL_42" before the @ and the configured domain after it.
        if (email.empty()) {
            email = "EMAIL_" + userId + "@" +
                    engine::Config::Get("signin.facebook.placeholderDomain",
                                        DEFAULT_PLACEHOLDER_DOMAIN);
        }
        JSON record = JSON::Rec({{"facebook_id", userId},
                                 {"facebook_token", accessToken},
                                 {"email", email},
                                 {"name", profile["name"].Str()}});
        // Optional fields are copied only when the profile has them, so an absent one stays absent
        // from the record.
        for (const char* key : {"birthday", "location", "gender"}) {
            if (profile.HasKey(key)) record.Set(key, profile[key]);
        }
        if (cb) cb(record);
    });
}

void SignInBridgeBrowser::OnSignApple(Callback cb) {
    engine::Log::Info("OnSignApple");
    OAuthLoopback::Authorize(OAuthProvider::FromSettings("apple"), [cb](const OAuthResult& r) {
        const std::string idToken =
            r.status == OAuthResult::Status::OK ? r.tokens["id_token"].Str() : "";
        const JSON claims = Claims(idToken);
        // Cancelled, failed and no data need no branches of their own: each leaves idToken empty,
        // so Claims is null and the status name in the log tells them apart.
        if (claims.IsNull() || claims["sub"].Str().empty()) {
            engine::Log::Error(std::string("APPLE OnLoginAppleCb Error:") + StatusName(r.status) +
                               (r.error.empty() ? "" : " " + r.error));
            if (cb) cb(JSON::Null());
            return;
        }
        if (cb) {
            cb(JSON::Rec({{"apple_id", claims["sub"].Str()},
                          {"apple_token", idToken},
                          {"name", claims["name"].Str()},
                          {"email", claims["email"].Str()}}));
        }
    });
}

}  // namespace vorn
