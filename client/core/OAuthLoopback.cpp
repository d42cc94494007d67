/*
 * Carries a sign-in from the browser page to the provider's tokens, as a small state machine kept
 * in the single `flow`. Authorize opens the listener, makes the one-time values and starts the
 * browser. Step, hooked into the frame loop, then collects the redirect, checks it and passes the
 * code to Exchange, whose HTTP callback delivers the tokens. Once a flow is running, success,
 * failure, cancellation and timeout all go through Finish, which releases the listener and the
 * request before it calls `done`.
 */
#include "client/core/OAuthLoopback.h"

#include <memory>
#include <optional>
#include <utility>

#include "client/core/DeepLink.h"
#include "engine/app/Engine.h"
#include "engine/loop/Time.h"
#include "engine/net/Crypto.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackListener.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// Percent-encodes everything but letters, digits and "-_.~", byte by byte: a space (0x20) becomes
// "%20", and a UTF-8 "ã" becomes "%C3%A3". The bytes are read as unsigned because a negative value
// is not valid for isalnum and would index outside `digits`.
std::string FormEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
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

// `text` goes into the HTML unescaped, so pass fixed sentences only, not anything taken from the
// request.
std::string Page(const std::string& text) {
    return "<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Vorn</title>"
           "</head><body><p>" +
           text + "</p></body></html>";
}

// What the redirect brought, read after the listener's poll.
struct Redirect {
    std::optional<std::string> code;
    std::optional<std::string> error;
    std::optional<std::string> state;
};

struct FlowState {
    bool running = false;
    OAuthProvider provider;
    OAuthLoopback::Done done;
    // Stays here until Exchange sends it; the browser's address carries only its hash.
    std::string verifier;
    std::string state;
    // Sent twice, in the authorization address and in the token request, and OAuth requires both
    // to be identical.
    std::string redirectUri;
    double deadline = 0;
    std::unique_ptr<engine::LoopbackListener> listener;
    // Filled inside the listener's poll and consumed by Step right after it.
    std::optional<Redirect> redirect;
    // 0 when no token request is under way.
    engine::HttpRequestId exchange = 0;
    engine::Engine::HookId hook = 0;
    OAuthLoopback::Browser browser;
};
FlowState flow;

// Does nothing when no flow is running, so a second ending can't call `done` again.
void Finish(OAuthResult result) {
    if (!flow.running) return;
    flow.running = false;
    if (flow.listener) flow.listener->Stop();
    if (flow.exchange != 0) engine::HttpClient::Cancel(flow.exchange);
    flow.exchange = 0;
    flow.redirect.reset();
    flow.verifier.clear();
    flow.state.clear();
    // Moved out and cleared before the call, because `done` may itself call Authorize, which
    // stores a new callback in `flow`.
    OAuthLoopback::Done done = std::move(flow.done);
    flow.done = nullptr;
    if (done) done(result);
}

void Fail(OAuthResult::Status status, std::string error) {
    OAuthResult result;
    result.status = status;
    result.error = std::move(error);
    Finish(std::move(result));
}

// Trades the code for tokens. The verifier goes along so that the provider can hash it and compare
// it with the challenge from the authorization address.
void Exchange(const std::string& code) {
    const OAuthProvider& p = flow.provider;
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = p.tokenURL;
    request.headers.Set("Content-Type", "application/x-www-form-urlencoded");
    request.headers.Set("Accept", "application/json");
    request.body = "grant_type=authorization_code&code=" + FormEncode(code) +
                   "&redirect_uri=" + FormEncode(flow.redirectUri) +
                   "&client_id=" + FormEncode(p.clientId) +
                   "&code_verifier=" + FormEncode(flow.verifier);
    // Left out entirely when empty, for providers that issue no secret to desktop apps.
    if (!p.clientSecret.empty()) request.body += "&client_secret=" + FormEncode(p.clientSecret);
    request.timeoutSeconds = 30;
    flow.exchange = engine::HttpClient::Send(std::move(request), [](const engine::HttpResponse& r) {
        // Cleared first: the request is over, and Finish would otherwise try to cancel it.
        flow.exchange = 0;
        if (r.networkError) return Fail(OAuthResult::Status::FAILED, "token: " + r.errorText);
        const JSON answer = JSON::Parse(r.body);
        if (r.IsHttpError()) {
            // The provider's error code only ("invalid_grant"): never the body.
            return Fail(OAuthResult::Status::FAILED,
                        "token: HTTP " + std::to_string(r.status) + " " + answer["error"].Str());
        }
        // A successful status is not enough: a body that is no object, or an empty one such as
        // "{}", ends as NO_DATA.
        if (!answer.IsMap() || answer.Count() == 0) {
            return Fail(OAuthResult::Status::NO_DATA, "token: the provider answered no data");
        }
        OAuthResult result;
        result.status = OAuthResult::Status::OK;
        result.tokens = answer;
        Finish(std::move(result));
    });
}

// The frame loop's share: the listener, then what the redirect brought, and
// the time limit.
void Step() {
    if (!flow.running) return;
    if (flow.listener && flow.listener->IsListening()) {
        flow.listener->Poll([](const std::string& target) -> std::string {
            // Without a "?" this is npos, and substr then compares the whole target with the
            // callback path.
            const std::size_t question = target.find('?');
            // Other paths, such as a browser's request for an icon, and repeats after the first
            // redirect get a neutral page and leave the flow as it was.
            if (target.substr(0, question) != OAuthLoopback::CALLBACK_PATH || flow.redirect) {
                return Page("Nada aqui.");
            }
            Redirect r{DeepLink::QueryValue(target, "code"), DeepLink::QueryValue(target, "error"),
                       DeepLink::QueryValue(target, "state")};
            const bool ok = r.code && !r.error && r.state == flow.state;
            // Only stored here; Step acts on it after the poll, so the listener isn't stopped from
            // within its own handler.
            flow.redirect = std::move(r);
            return Page(ok ? "Pronto! Você já pode voltar ao Vorn."
                           : "A entrada não foi concluída. Você já pode voltar ao Vorn.");
        });
    }
    if (flow.redirect && flow.exchange == 0) {
        const Redirect r = *flow.redirect;
        flow.redirect.reset();
        flow.listener->Stop();  // one answer per flow
        // Checked before the error and the code, so neither is acted on unless the answer belongs
        // to this flow. A missing state compares unequal too.
        if (r.state != flow.state) {
            return Fail(OAuthResult::Status::FAILED, "the answer's state does not match");
        }
        if (r.error) {
            // "access_denied" means the user declined, which is reported as a cancellation. The
            // text comes from outside, so at most 100 characters of it are kept.
            return Fail(*r.error == "access_denied" ? OAuthResult::Status::CANCELLED
                                                    : OAuthResult::Status::FAILED,
                        "authorization: " + r.error->substr(0, 100));
        }
        if (!r.code || r.code->empty()) {
            return Fail(OAuthResult::Status::NO_DATA,
                        "authorization: the provider answered no data");
        }
        Exchange(*r.code);
        return;
    }
    // Also reached while the token request is pending, so the limit covers the whole flow and not
    // just the wait for the browser.
    if (engine::Time::GetUnscaledTime() > flow.deadline) {
        Fail(OAuthResult::Status::CANCELLED, "no answer from the browser in time");
    }
}

}  // namespace

OAuthProvider OAuthProvider::FromSettings(const std::string& key) {
    const std::string prefix = "signin." + key + ".";
    OAuthProvider p;
    p.key = key;
    p.authURL = engine::Config::Get(prefix + "authURL");
    p.tokenURL = engine::Config::Get(prefix + "tokenURL");
    p.clientId = engine::Config::Get(prefix + "clientId");
    p.clientSecret = engine::Config::Get(prefix + "clientSecret");
    p.scope = engine::Config::Get(prefix + "scope");
    return p;
}

std::string OAuthLoopback::MakeVerifier() {
    return engine::Crypto::Base64Url(engine::Crypto::RandomBytes(32));
}

std::string OAuthLoopback::Challenge(const std::string& verifier) {
    return engine::Crypto::Base64Url(engine::Crypto::Sha256(verifier));
}

void OAuthLoopback::Authorize(const OAuthProvider& provider, Done done) {
    // The older flow's `done` runs here, before anything of the new one is set up.
    if (flow.running) Fail(OAuthResult::Status::CANCELLED, "a new sign-in began");
    if (!provider.IsConfigured()) {
        OAuthResult result;
        // `done` is called directly in these early exits because Fail has no effect until
        // `running` is set; the status keeps its default, FAILED.
        result.error = "no settings for " + provider.key;
        if (done) done(result);
        return;
    }
    if (!flow.listener) flow.listener = std::make_unique<engine::LoopbackListener>();
    if (!flow.listener->Start()) {
        OAuthResult result;
        result.error = "no loopback port for the answer";
        if (done) done(result);
        return;
    }
    // Registered once and kept between flows; Step returns at once while none is running.
    if (flow.hook == 0) flow.hook = engine::Engine::AddHook(engine::FramePhase::Input, &Step);
    flow.running = true;
    flow.provider = provider;
    flow.done = std::move(done);
    flow.verifier = MakeVerifier();
    flow.state = engine::Crypto::Base64Url(engine::Crypto::RandomBytes(16));
    // The port is known only after Start, so this can't be built earlier.
    flow.redirectUri = "http://127.0.0.1:" + std::to_string(flow.listener->Port()) + CALLBACK_PATH;
    flow.deadline = engine::Time::GetUnscaledTime() +
                    engine::Config::GetInt("signin.timeoutSeconds", DEFAULT_TIMEOUT_SECONDS);
    flow.redirect.reset();

    std::string url = provider.authURL;
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "response_type=code&client_id=" + FormEncode(provider.clientId) +
           "&redirect_uri=" + FormEncode(flow.redirectUri) +
           "&scope=" + FormEncode(provider.scope) + "&state=" + FormEncode(flow.state) +
           "&code_challenge=" + Challenge(flow.verifier) + "&code_challenge_method=S256";
    // Comes last, when the listener and the flow's values are ready for an answer.
    const bool opened = flow.browser ? flow.browser(url) : OpenInSystemBrowser(url);
    if (!opened) Fail(OAuthResult::Status::FAILED, "no browser to open the sign-in page");
}

bool OAuthLoopback::IsRunning() {
    return flow.running;
}

void OAuthLoopback::Cancel() {
    Fail(OAuthResult::Status::CANCELLED, "cancelled");
}

void OAuthLoopback::SetBrowser(Browser browser) {
    flow.browser = std::move(browser);
}

bool OAuthLoopback::OpenInSystemBrowser(const std::string& url) {
    if (!engine::ChildProcess::IsOnPath("xdg-open")) {
        engine::Log::Error("OAuthLoopback: xdg-open is not installed");
        return false;
    }
    return engine::ChildProcess::Detach({"xdg-open", url});
}

void OAuthLoopback::Reset() {
    // Cancelled before the state is replaced, or a late answer could end a flow started
    // afterwards.
    if (flow.exchange != 0) engine::HttpClient::Cancel(flow.exchange);
    if (flow.hook != 0) engine::Engine::RemoveHook(flow.hook);
    flow = FlowState{};
}

}  // namespace vorn
