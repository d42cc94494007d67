// Server answers as the request layer sees them: any body, compressed or not,
// with a success or an error status, reaches exactly one handler once.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "client/net/Request.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/Log.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    // The first byte picks the status and whether the body claims gzip.
    engine::HttpResponse response;
    response.status = (data[0] & 1) ? 500 : 200;
    if (data[0] & 2) response.headers.Set("_comp", "gzip");
    response.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    int handlers = 0;
    auto request = std::make_shared<Request>(
        "http://127.0.0.1:1/app", JSON::Null(), [&](const std::string&) { ++handlers; },
        [&](JSON error) {
            ++handlers;
            if (!error.IsMap()) std::abort();  // an error is always an object
        });
    request->Complete(response);
    request->Complete(response);  // a second delivery is ignored
    if (handlers != 1) std::abort();
    return 0;
}
