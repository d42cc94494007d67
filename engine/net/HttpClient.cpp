/*
 * Runs HTTP exchanges on one curl multi handle without blocking the caller. Send configures an
 * easy handle and files the exchange under an id; nothing moves until Update, which lets curl
 * work, turns completed transfers into responses and then runs their callbacks. Wait sleeps, up to
 * a limit, until Update may have something to do. Everything shares one state object with no
 * locking, so the calls belong on a single thread. Exchanges that cannot start report their error
 * through the same path.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/Guard.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr std::size_t kMaxPooledHandles = 8;
constexpr long kMaxRedirects = 10;

// curl keeps raw pointers to this object, its error buffer, header list and body. It therefore
// lives on the heap behind a unique_ptr and must stay until its easy handle is reset or cleaned
// up.
struct Transfer {
    HttpRequestId id = 0;
    HttpClient::Callback done;
    CURL* easy = nullptr;  // null once finished (or when it never started)
    curl_slist* headerList = nullptr;
    std::string requestBody;
    std::size_t readOffset = 0;
    std::string statusLine;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() { curl_slist_free_all(headerList); }
};

struct State {
    CURLM* multi = nullptr;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    // Finished, not yet delivered, in the order they finished.
    std::vector<HttpRequestId> finished;
    std::vector<CURL*> pool;
    HttpRequestId nextId = 1;
    // True while Update runs; it turns a nested Update from a callback into a no-op.
    bool updating = false;

    ~State() { Clear(); }

    // Easy handles have to leave the multi handle and be cleaned up before the multi handle itself
    // goes. The transfers are destroyed after their easy handles, which still point at the header
    // lists. Callbacks of pending exchanges are not run.
    void Clear() {
        for (auto& [id, transfer] : transfers) {
            if (transfer->easy) {
                curl_multi_remove_handle(multi, transfer->easy);
                curl_easy_cleanup(transfer->easy);
            }
        }
        transfers.clear();
        finished.clear();
        for (CURL* easy : pool) curl_easy_cleanup(easy);
        pool.clear();
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
    }
};

State& TheState() {
    static State state;
    return state;
}

CURLM* Multi() {
    State& state = TheState();
    if (!state.multi) {
        // curl's global setup runs once per process and is not repeated when a Reset has discarded
        // the multi handle. If it failed, later calls get null too.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised) return nullptr;
        state.multi = curl_multi_init();
    }
    return state.multi;
}

CURL* TakeEasy() {
    State& state = TheState();
    if (!state.pool.empty()) {
        CURL* easy = state.pool.back();
        state.pool.pop_back();
        return easy;
    }
    return curl_easy_init();
}

// Connections live in the multi handle's cache, so a reset easy handle loses
// nothing worth keeping.
void ReturnEasy(CURL* easy) {
    State& state = TheState();
    // Resetting drops the pointers into the old Transfer, so a pooled handle never refers to a
    // destroyed one.
    curl_easy_reset(easy);
    if (state.pool.size() < kMaxPooledHandles) {
        state.pool.push_back(easy);
    } else {
        curl_easy_cleanup(easy);
    }
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsTokenChar(char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Refuses names and values that could end the header line early and so
// smuggle extra headers or a second request.
bool IsValidHeader(const HttpHeader& header) {
    if (header.name.empty()) return false;
    for (char c : header.name) {
        if (!IsTokenChar(c)) return false;
    }
    for (char c : header.value) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

// curl hands over the body in pieces. Returning anything but the full size would make it abort the
// transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->response.body.append(data, size * count);
    return size * count;
}

// Called once per header line, status line included. The blank line that ends a block trims to
// nothing and is ignored, as is a line with no name before its colon.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line = Trim(std::string_view(data, size * count));
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or an interim 100): start over.
        transfer->statusLine = line;
        transfer->response.headers.Clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        transfer->response.headers.Set(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Hands out the body in slices; a return of 0 tells curl it is complete. With 100 bytes and room
// for 64, the calls return 64, 36 and 0.
std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t left = transfer->requestBody.size() - transfer->readOffset;
    const std::size_t n = std::min(left, size * count);
    transfer->requestBody.copy(buffer, n, transfer->readOffset);
    transfer->readOffset += n;
    return n;
}

void Fail(Transfer& transfer, std::string text) {
    transfer.response.networkError = true;
    transfer.response.errorText = std::move(text);
}

// Sets up the easy handle; on failure the transfer is left with a network
// error and no handle.
bool Configure(Transfer& transfer, HttpRequest& request) {
    if (request.method == HttpMethod::Post && request.chunked) {
        request.headers.Set("Transfer-Encoding", "chunked");
    }
    for (const HttpHeader& header : request.headers) {
        if (!IsValidHeader(header)) {
            Fail(transfer, "Invalid HTTP header field: " + header.name);
            return false;
        }
    }

    CURL* easy = TakeEasy();
    if (!easy) {
        Fail(transfer, "Could not create an HTTP transfer");
        return false;
    }
    transfer.easy = easy;
    // CURLOPT_POSTFIELDS does not copy, so the body moves into the transfer before its address is
    // given to curl. The url stays in the request, where Send still needs it for its log line.
    transfer.requestBody = std::move(request.body);

    // curl would otherwise hold large bodies back waiting for "100 Continue".
    transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    for (const HttpHeader& header : request.headers) {
        // "Name;" is curl's spelling of a header with an empty value.
        const std::string line =
            header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        transfer.headerList = curl_slist_append(transfer.headerList, line.c_str());
    }

    CURLcode rc = CURLE_OK;
    // After the first failure the remaining options are skipped and rc keeps that error.
    // curl_easy_setopt is variadic, so argument types must be exactly what curl expects, hence 1L
    // and curl_off_t.
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_ACCEPT_ENCODING, "");  // every encoding this curl can expand
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_HEADERFUNCTION, &OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    set(CURLOPT_HTTPHEADER, transfer.headerList);
    if (request.timeoutSeconds > 0) {
        // Zero means no limit to curl, so a tiny timeout is raised to 1 ms: 0.0004 s rounds to 0
        // and becomes 1.
        const long ms =
            std::max(1L, static_cast<long>(std::llround(request.timeoutSeconds * 1000)));
        set(CURLOPT_TIMEOUT_MS, ms);
    }
    if (request.method == HttpMethod::Post) {
        set(CURLOPT_POST, 1L);
        // A chunked body is pulled through OnRead without a declared length. Otherwise the size is
        // given explicitly, so zero bytes inside the body do not cut it short.
        if (request.chunked) {
            set(CURLOPT_READFUNCTION, &OnRead);
            set(CURLOPT_READDATA, static_cast<void*>(&transfer));
        } else {
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.requestBody.size()));
            set(CURLOPT_POSTFIELDS, transfer.requestBody.c_str());
        }
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }

    CURLM* multi = Multi();
    if (rc == CURLE_OK && multi && curl_multi_add_handle(multi, easy) == CURLM_OK) return true;

    Fail(transfer, rc != CURLE_OK ? curl_easy_strerror(rc) : "Could not start the HTTP transfer");
    ReturnEasy(easy);
    transfer.easy = nullptr;
    return false;
}

// Takes a finished transfer out of curl and fills in its response.
void Finish(Transfer& transfer, CURLcode result) {
    // The status and error text must be read before ReturnEasy resets the handle. Without any
    // response the status stays 0. A transport failure sets networkError, while an HTTP error
    // status only fills errorText.
    State& state = TheState();
    CURL* easy = transfer.easy;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.status = status;
    if (result != CURLE_OK) {
        Fail(transfer, transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(result));
    } else if (transfer.response.IsHttpError()) {
        transfer.response.errorText = transfer.statusLine.empty()
                                          ? "HTTP error " + std::to_string(status)
                                          : transfer.statusLine;
    }
    curl_multi_remove_handle(state.multi, easy);
    ReturnEasy(easy);
    transfer.easy = nullptr;
    state.finished.push_back(transfer.id);
}

void Deliver(HttpClient::Callback& done, const HttpResponse& response) {
    if (done) Guarded("HttpClient: a completion callback threw", [&] { done(response); });
}

}  // namespace

HttpRequestId HttpClient::Send(HttpRequest request, Callback done) {
    State& state = TheState();
    auto transfer = std::make_unique<Transfer>();
    const HttpRequestId id = state.nextId++;
    transfer->id = id;
    transfer->done = std::move(done);
    // A failed setup is queued like a finished exchange, so the callback never runs inside Send
    // and the caller has the id first.
    if (!Configure(*transfer, request)) {
        Log::Warning("HttpClient: " + transfer->response.errorText + " (" + request.url + ")");
        state.finished.push_back(id);
    }
    state.transfers.emplace(id, std::move(transfer));
    return id;
}

// The callback of a cancelled exchange never runs. Once delivery has begun the exchange is already
// out of the map, so cancelling it from its own callback returns false.
bool HttpClient::Cancel(HttpRequestId id) {
    State& state = TheState();
    const auto it = state.transfers.find(id);
    if (it == state.transfers.end()) return false;
    if (CURL* easy = it->second->easy) {
        curl_multi_remove_handle(state.multi, easy);
        ReturnEasy(easy);
    }
    // A finished id left in `finished` is skipped at delivery.
    state.transfers.erase(it);
    return true;
}

bool HttpClient::IsActive(HttpRequestId id) {
    return TheState().transfers.contains(id);
}

// Includes exchanges that have finished but are not yet delivered.
std::size_t HttpClient::ActiveCount() {
    return TheState().transfers.size();
}

void HttpClient::Update() {
    State& state = TheState();
    if (state.updating) return;
    state.updating = true;

    if (state.multi && !state.transfers.empty()) {
        int running = 0;
        curl_multi_perform(state.multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(state.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* user = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
            // Finish() removes the handle, which invalidates `message`.
            const CURLcode result = message->data.result;
            Finish(*static_cast<Transfer*>(user), result);
        }
    }

    // Exchanges that finish during the callbacks below wait for the next Update.
    std::vector<HttpRequestId> ready;
    ready.swap(state.finished);
    // Each id is looked up again because an earlier callback may have cancelled it. The exchange
    // leaves the map before its callback runs, so the callback may send, cancel or reset without
    // destroying the response it is reading.
    for (const HttpRequestId id : ready) {
        const auto it = state.transfers.find(id);
        if (it == state.transfers.end() || it->second->easy) continue;  // cancelled meanwhile
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        state.transfers.erase(it);
        Deliver(transfer->done, transfer->response);
    }

    state.updating = false;
}

void HttpClient::Wait(int maxMilliseconds) {
    State& state = TheState();
    // Returns at once if a result already waits for Update or nothing is in progress; otherwise
    // curl_multi_poll wakes early on socket activity.
    if (!state.finished.empty() || !state.multi || state.transfers.empty()) return;
    curl_multi_poll(state.multi, nullptr, 0, maxMilliseconds, nullptr);
}

void HttpClient::Reset() {
    State& state = TheState();
    // Ids keep counting so that an id from before a reset never matches a new
    // exchange.
    state.Clear();
}

}  // namespace engine
