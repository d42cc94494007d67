// What the server reads from a client: every input is tried as an "/app"
// body (the call envelope and its fields), as a whole HTTP request message,
// and as the one compressed input, the "/sendLogs" upload (Base64 of a gzip
// member). Each gives a value or a refusal (ApiError 400, nullopt), never a
// crash nor any other exception.

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/Envelope.h"
#include "server/api/FieldReader.h"
#include "server/api/JsonText.h"
#include "server/http/HttpRequest.h"
#include "server/http/HttpSession.h"
#include "server/routes/AppRoute.h"
#include "server/routes/LogsRoute.h"
#include "server/util/Base64.h"
#include "server/util/Gzip.h"
#include "server/util/LogText.h"

namespace {

namespace http = boost::beast::http;
using server::ApiError;

// Fields read per envelope: enough to reach every reader, bounded per input.
constexpr int kMaxFieldsRead = 16;

void Check(bool condition) {
    if (!condition) std::abort();
}

// A refusal of outside input is always a bad request.
void CheckRefusal(const ApiError& error) {
    Check(error.Status() == 400);
    Check(error.ToJson().is_object());
}

// Each field through each typed reader, as the functions ask for them.
void ReadFields(const server::Json& fields) {
    const server::FieldReader reader(fields);
    int read = 0;
    for (const auto& [name, value] : fields.items()) {
        if (++read > kMaxFieldsRead) break;
        (void)value;
        const char* key = name.c_str();
        (void)reader.Has(key);
        try {
            (void)reader.String(key, 64);
        } catch (const ApiError& error) {
            CheckRefusal(error);
        }
        try {
            (void)reader.OptionalString(key, "fallback");
        } catch (const ApiError& error) {
            CheckRefusal(error);
        }
        try {
            (void)reader.OptionalInt(key);
        } catch (const ApiError& error) {
            CheckRefusal(error);
        }
    }
}

// ApiDispatcher's first step on an "/app" body.
void ReadAppBody(std::string_view body) {
    if (body.size() > server::AppRoute::kMaxBodyBytes) return;  // refused before reading
    try {
        const server::Envelope envelope = server::Envelope::Parse(body);
        Check(!envelope.function.empty());
        Check(envelope.fields.is_object());
        (void)server::LogText::Printable(envelope.function, 64);
        ReadFields(envelope.fields);
        // What the server writes of a value it read, it can read again.
        Check(server::JsonText::Parse(server::JsonText::Dump(envelope.fields)).has_value());
    } catch (const ApiError& error) {
        CheckRefusal(error);
    }
}

// LogsRoute's reading of a "/sendLogs" body, short of storing the text.
void ReadLogsBody(std::string_view body) {
    const auto value = server::JsonText::Parse(body);
    if (!value || !value->is_object()) return;
    const std::size_t maxLogBytes = server::ServerSettings{}.maxLogBytes;
    try {
        const server::FieldReader fields(*value);
        const std::string packed =
            fields.String("logs", server::LogsRoute::MaxBodyBytes(maxLogBytes));
        (void)fields.OptionalString("deviceId", "", 200);
        (void)fields.OptionalString("version", "", 64);
        if (const auto gzip = server::Base64::Decode(packed)) {
            const auto text = server::Gzip::Expand(*gzip, maxLogBytes);
            Check(!text || text->size() <= maxLogBytes);
        }
    } catch (const ApiError& error) {
        CheckRefusal(error);
    }
}

// The compressed layers on their own, so that the fuzzer reaches the gzip
// reader without having to build a JSON document around it.
void ReadPacked(std::string_view bytes) {
    constexpr std::size_t kLimit = 1 << 20;
    const auto expanded = server::Gzip::Expand(bytes, kLimit);
    Check(!expanded || expanded->size() <= kLimit);
    if (const auto decoded = server::Base64::Decode(bytes)) {
        Check(server::Base64::Decode(server::Base64::Encode(*decoded)) == *decoded);
        (void)server::Gzip::Expand(*decoded, kLimit);
    }
}

// The bytes as one HTTP request message, read as HttpSession reads it and
// copied into the routes' HttpRequest the same way.
void ReadMessage(std::string_view bytes) {
    http::request_parser<http::string_body> parser;
    parser.eager(true);
    parser.body_limit(server::HttpSession::kMaxBodyBytes);
    boost::beast::error_code ec;
    std::size_t used = 0;
    while (used < bytes.size() && !parser.is_done()) {
        const std::size_t n =
            parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
        if (ec == http::error::need_more) ec = {};
        if (ec || n == 0) break;
        used += n;
    }
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_done()) return;

    const auto& message = parser.get();
    server::HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = message.body();
    (void)request.Header("_token");
    (void)request.Header("_version");
    (void)request.Header("_deviceid");
    const std::string_view path = request.Path();
    Check(path.size() <= request.target.size());
    if (path == "/sendLogs") {
        ReadLogsBody(request.body);
    } else {
        ReadAppBody(request.body);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadAppBody(bytes);
    ReadLogsBody(bytes);
    ReadPacked(bytes);
    ReadMessage(bytes);
    return 0;
}
