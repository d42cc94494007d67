/*
 * Plays an OAuth identity provider in memory. Authorize shows a form whose hidden fields carry the
 * request on to Consent, which checks them again, stores a Grant under a random code and redirects
 * back with it. Token exchanges that code once for an access token and, except for Facebook, a
 * signed identity token, both stored in tokens_. Me and Verify answer by look-up in that map, so a
 * token counts because it is stored there, not because of its signature. mutex_ guards codes_ and
 * tokens_, whose entries expire by the injected clock.
 */
#include "server/routes/TestIdentityRoute.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <map>

#include "engine/platform/Log.h"
#include "server/api/JsonText.h"
#include "server/functions/EmailAddress.h"
#include "server/util/Base64.h"
#include "server/util/SecureRandom.h"
#include "server/util/Sha256.h"

namespace server {

namespace {

using Params = std::map<std::string, std::string>;

// Returns -1 for a character that is not a hex digit, which FormDecode uses to tell a real escape
// from a plain percent sign.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "a%2Fb+c" into "a/b c". A percent sign without two hex digits after it is kept as it
// stands, so malformed input still decodes to something.
std::string FormDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 &&
                   Hex(text[i + 2]) >= 0) {
            out += char(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FormEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: bytes from 0x80 up would be negative as a signed char and break
    // both isalnum and the index into digits. A slash, 0x2F, becomes "%2F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// "a=1&b=2" (a query or a form body); the first of repeated keys wins.
Params ParseForm(std::string_view text) {
    Params params;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        // A pair without "=" becomes a key with an empty value. The npos test is needed because
        // npos + 1 wraps to 0 and would make the whole pair its own value.
        params.emplace(FormDecode(pair.substr(0, eq)),
                       eq == std::string_view::npos ? "" : FormDecode(pair.substr(eq + 1)));
    }
    return params;
}

Params QueryOf(const HttpRequest& request) {
    const std::size_t question = request.target.find('?');
    if (question == std::string::npos) return {};
    return ParseForm(std::string_view(request.target).substr(question + 1));
}

// A missing parameter and an empty one look the same to callers, so the checks below treat both as
// absent.
std::string Get(const Params& params, const std::string& key) {
    auto it = params.find(key);
    return it == params.end() ? "" : it->second;
}

// Covers both quote characters as well, so the result fits inside a quoted attribute, as Hidden
// needs, and not just between tags.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Base64Url(std::string_view bytes) {
    // A 32-byte digest encodes to 44 characters with one "=" at the end, so 43 remain.
    // AuthorizationProblem demands exactly that length of a challenge.
    std::string text = Base64::Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// Null marks an unknown provider. AuthorizationProblem tests for it first, so Authorize can build
// a std::string from the result.
const char* ProviderLabel(const std::string& provider) {
    if (provider == "google") return "Google";
    if (provider == "facebook") return "Facebook";
    if (provider == "apple") return "Apple";
    return nullptr;
}

// The title is escaped here but the body goes in as markup, so callers must escape any request
// text they put in it.
HttpReply Page(int status, const std::string& title, const std::string& body) {
    return HttpReply::Text(status,
                           "<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                           "<title>" +
                               HtmlEscape(title) + "</title></head><body><h1>" + HtmlEscape(title) +
                               "</h1>" + body + "</body></html>",
                           "text/html; charset=utf-8");
}

HttpReply BadAuthorization(const std::string& why) {
    return Page(400, "Pedido de autorização inválido", "<p>" + HtmlEscape(why) + "</p>");
}

// Only the app's own loopback listener may receive codes.
bool IsLoopbackRedirect(const std::string& uri) {
    const std::string prefix = "http://127.0.0.1:";
    if (uri.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t i = prefix.size();
    std::size_t digits = 0;
    while (i < uri.size() && std::isdigit(static_cast<unsigned char>(uri[i]))) ++i, ++digits;
    return digits > 0 && digits <= 5 && (i == uri.size() || uri[i] == '/');
}

// Empty text passes too; the caller checks the length separately.
bool IsBase64Url(const std::string& text) {
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    }
    return true;
}

// The checks the authorization page and its answer share; "" when fine.
std::string AuthorizationProblem(const Params& q) {
    // The order decides which single problem is reported when several parameters are wrong.
    if (!ProviderLabel(Get(q, "provider"))) return "Provedor desconhecido.";
    if (Get(q, "response_type") != "code") return "response_type deve ser \"code\".";
    if (Get(q, "client_id") != TestIdentityRoute::kClientId) return "client_id desconhecido.";
    if (!IsLoopbackRedirect(Get(q, "redirect_uri"))) {
        return "redirect_uri deve ser um endereço http://127.0.0.1:porta.";
    }
    if (Get(q, "state").empty() || Get(q, "state").size() > 512) return "state ausente.";
    const std::string challenge = Get(q, "code_challenge");
    if (Get(q, "code_challenge_method") != "S256" || challenge.size() != 43 ||
        !IsBase64Url(challenge)) {
        return "PKCE S256 obrigatório.";
    }
    return "";
}

std::string Hidden(const Params& q, const char* key) {
    return std::string("<input type=\"hidden\" name=\"") + key + "\" value=\"" +
           HtmlEscape(Get(q, key)) + "\">";
}

HttpReply Redirect(const std::string& location) {
    HttpReply reply = HttpReply::Text(302, "", "text/plain; charset=utf-8");
    reply.SetHeader("Location", location);
    // The location may carry a one-time code, so the answer must not be cached.
    reply.SetHeader("Cache-Control", "no-store");
    return reply;
}

HttpReply OAuthError(int status, const std::string& error) {
    HttpReply reply = HttpReply::Json(status, Json{{"error", error}});
    reply.SetHeader("Cache-Control", "no-store");
    return reply;
}

}  // namespace

// The signing key is drawn anew for each instance, so identity tokens of one instance do not match
// the key of another.
TestIdentityRoute::TestIdentityRoute(const Clock& clock)
    : clock_(clock), signingKey_(SecureRandom::Bytes(32)) {}

std::string TestIdentityRoute::Challenge(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return Base64Url(std::string_view(reinterpret_cast<const char*>(digest), sizeof(digest)));
}

HttpReply TestIdentityRoute::Authorize(const HttpRequest& request) {
    const Params q = QueryOf(request);
    // Must come before the form is built: it limits provider to three known names, which is why
    // provider can go into the markup below unescaped.
    if (const std::string problem = AuthorizationProblem(q); !problem.empty()) {
        return BadAuthorization(problem);
    }
    const std::string provider = Get(q, "provider");
    const std::string label = ProviderLabel(provider);
    std::string form =
        "<p>O aplicativo Vorn pede para saber quem você é.</p><form method=\"get\" "
        "action=\"" +
        std::string(kConsentPath) + "\">";
    // Consent reads the request back from these fields alone. A parameter dropped from this list
    // would fail its checks or be lost to the grant.
    for (const char* key : {"provider", "response_type", "client_id", "redirect_uri", "state",
                            "code_challenge", "code_challenge_method"}) {
        form += Hidden(q, key);
    }
    form +=
        "<p><label>Nome <input name=\"name\" value=\"Ana Teste\"></label></p>"
        "<p><label>E-mail <input name=\"email\" value=\"ana." +
        provider +
        "@vorn.test\"></label></p>"
        "<p><button name=\"decision\" value=\"allow\">Permitir</button> "
        "<button name=\"decision\" value=\"deny\">Recusar</button></p></form>";
    return Page(200, "Provedor de identidade de teste (" + label + ")", form);
}

HttpReply TestIdentityRoute::Consent(const HttpRequest& request) {
    const Params q = QueryOf(request);
    // The fields have been through the browser since Authorize checked them, so they are checked
    // again before anything is redirected or stored.
    if (const std::string problem = AuthorizationProblem(q); !problem.empty()) {
        return BadAuthorization(problem);
    }
    const std::string redirect = Get(q, "redirect_uri");
    const std::string join = redirect.find('?') == std::string::npos ? "?" : "&";
    const std::string state = "state=" + FormEncode(Get(q, "state"));
    const std::string decision = Get(q, "decision");
    // Refusal and "nodata" return before the e-mail is looked at, so they work with the form left
    // blank. The page's buttons send only "allow" and "deny"; the other two decisions need a
    // request built by hand.
    if (decision == "deny") return Redirect(redirect + join + "error=access_denied&" + state);
    if (decision == "nodata") return Redirect(redirect + join + state);
    if (decision != "allow" && decision != "notoken") return BadAuthorization("Decisão inválida.");

    const std::string provider = Get(q, "provider");
    const std::string email = Get(q, "email");
    VerifiedIdentity identity;
    // Only Facebook may go without an e-mail. The subject is then derived from the name, and Me
    // leaves the e-mail out of the profile.
    if (!email.empty()) {
        const auto parsed = EmailAddress::Parse(email);
        if (!parsed) return BadAuthorization("E-mail inválido.");
        identity.email = parsed->display;
    } else if (provider != "facebook") {
        return BadAuthorization("E-mail obrigatório.");
    }
    identity.name = Get(q, "name").substr(0, 200);
    // The same person keeps the same user id at each provider.
    identity.subject =
        Sha256::Hex(provider + ":" + (email.empty() ? identity.name : email)).substr(0, 21);

    const int64_t now = clock_.NowMs();
    const std::string code = SecureRandom::Hex(16);
    {
        std::lock_guard lock(mutex_);
        // Expired entries are cleared only here and in Token, not by a timer.
        DropExpired(now);
        // The initializers follow the member order of Grant, so a change there must be matched
        // here. The redirect address and challenge are kept for Token to compare with.
        codes_[code] = Grant{provider,
                             redirect,
                             Get(q, "code_challenge"),
                             identity,
                             decision == "notoken",
                             now + kCodeLifetimeMs};
    }
    return Redirect(redirect + join + "code=" + code + "&" + state);
}

HttpReply TestIdentityRoute::Token(const HttpRequest& request) {
    const Params form = ParseForm(request.body);
    if (Get(form, "grant_type") != "authorization_code") {
        return OAuthError(400, "unsupported_grant_type");
    }
    const int64_t now = clock_.NowMs();
    // The grant is copied out because erasing it ends the entry's life, and so that the hashing
    // below runs without the lock.
    Grant grant;
    {
        std::lock_guard lock(mutex_);
        DropExpired(now);
        auto it = codes_.find(Get(form, "code"));
        if (it == codes_.end()) return OAuthError(400, "invalid_grant");
        grant = it->second;
        codes_.erase(it);  // a code is spent by its first use, right or wrong
    }
    const std::string verifier = Get(form, "code_verifier");
    if (Get(form, "client_id") != kClientId) return OAuthError(401, "invalid_client");
    // The address must equal the one sent to Consent, and the verifier must hash to the stored
    // challenge, which ties the exchange to whoever started the sign-in. The length bounds, 43 to
    // 128, are those of PKCE.
    if (Get(form, "redirect_uri") != grant.redirectUri || verifier.size() < 43 ||
        verifier.size() > 128 || Challenge(verifier) != grant.challenge) {
        engine::Log::Warning("test identity: a code exchange failed its checks");
        return OAuthError(400, "invalid_grant");
    }
    // Comes after the checks, so a "notoken" code still needs a correct exchange before it yields
    // the empty object.
    if (grant.emptyAnswer) return HttpReply::Json(200, Json::object());

    const std::string access = SecureRandom::Hex(24);
    Json answer{{"access_token", access},
                {"token_type", "Bearer"},
                {"expires_in", kTokenLifetimeMs / 1000}};
    // Held for both inserts, so no look-up sees the access token without its identity token.
    // IdentityToken takes no lock itself, which it must not: mutex_ is not recursive.
    std::lock_guard lock(mutex_);
    tokens_[access] = Issued{grant.provider, grant.identity, now + kTokenLifetimeMs};
    if (grant.provider != "facebook") {
        const std::string idToken = IdentityToken(grant.provider, grant.identity, now);
        // Two exchanges for the same identity within one second produce the same text, as the
        // payload counts in whole seconds; the later one then just renews the expiry.
        tokens_[idToken] = Issued{grant.provider, grant.identity, now + kTokenLifetimeMs};
        answer["id_token"] = idToken;
    }
    HttpReply reply = HttpReply::Json(200, answer);
    reply.SetHeader("Cache-Control", "no-store");
    return reply;
}

HttpReply TestIdentityRoute::Me(const HttpRequest& request) {
    std::string token = request.Header("Authorization");
    if (token.compare(0, 7, "Bearer ") == 0) token = token.substr(7);
    std::optional<VerifiedIdentity> identity;
    {
        std::lock_guard lock(mutex_);
        auto it = tokens_.find(token);
        // Me does not clear expired entries, so the expiry must be tested here. Access tokens of
        // the other providers are refused.
        if (it != tokens_.end() && it->second.provider == "facebook" &&
            it->second.expiresMs > clock_.NowMs()) {
            identity = it->second.identity;
        }
    }
    if (!identity) {
        return HttpReply::Json(
            401, Json{{"error",
                       {{"message", "Invalid OAuth access token"}, {"type", "OAuthException"}}}});
    }
    Json profile{{"id", identity->subject}, {"name", identity->name}};
    if (!identity->email.empty()) profile["email"] = identity->email;
    return HttpReply::Json(200, profile);
}

std::optional<VerifiedIdentity> TestIdentityRoute::Verify(const std::string& provider,
                                                          const std::string& token) {
    // Returns a copy of the identity made under the lock. Unknown, expired and wrong-provider
    // tokens all give nullopt. The dot test further down works because access tokens are plain
    // hex, while identity tokens join three parts with dots.
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(token);
    if (it == tokens_.end() || it->second.provider != provider ||
        it->second.expiresMs <= clock_.NowMs()) {
        return std::nullopt;
    }
    // Google and Apple sign in with the identity token, not the access token.
    if (provider != "facebook" && token.find('.') == std::string::npos) return std::nullopt;
    return it->second.identity;
}

std::string TestIdentityRoute::IdentityToken(const std::string& provider,
                                             const VerifiedIdentity& identity,
                                             int64_t nowMs) const {
    const Json header{{"alg", "HS256"}, {"typ", "JWT"}};
    Json payload{{"iss", std::string("vorn-test-") + provider},
                 {"aud", kClientId},
                 {"sub", identity.subject},
                 {"email", identity.email},
                 {"name", identity.name},
                 {"iat", nowMs / 1000},
                 {"exp", (nowMs + kTokenLifetimeMs) / 1000}};
    // The signature covers exactly this text, so the header and payload must be sent in the same
    // encoded form that was signed.
    const std::string signingInput =
        Base64Url(JsonText::Dump(header)) + "." + Base64Url(JsonText::Dump(payload));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), signingKey_.data(), int(signingKey_.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac,
         &macLength);
    return signingInput + "." +
           Base64Url(std::string_view(reinterpret_cast<const char*>(mac), macLength));
}

// The caller must hold mutex_. An entry whose expiry equals nowMs is already gone, which agrees
// with the comparisons in Me and Verify.
void TestIdentityRoute::DropExpired(int64_t nowMs) {
    std::erase_if(codes_, [nowMs](const auto& entry) { return entry.second.expiresMs <= nowMs; });
    std::erase_if(tokens_, [nowMs](const auto& entry) { return entry.second.expiresMs <= nowMs; });
}

}  // namespace server
