/*
 * Carries out one HTTP exchange per call, each on its own connection and io_context, so nothing is
 * shared between requests. Send builds a request with Beast while SendRaw writes the caller's
 * bytes untouched, and both finish in ReadReply, which copies the response into a TestReply.
 * Failures to connect or read throw, but write errors are dropped so that an early answer can
 * still be read.
 */
#include "tests/server/TestHttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace server_test {

namespace beast = boost::beast;
namespace http = boost::beast::http;

// The lookup is exact, so a name with capitals is never found. A missing header and an empty one
// both give "".
std::string TestReply::Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

namespace {
TestReply ReadReply(beast::tcp_stream& stream) {
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises Beast's default body limit to 64 MiB; a longer body makes the read throw.
    parser.body_limit(64 << 20);
    http::read(stream, buffer, parser);
    auto& response = parser.get();

    TestReply reply;
    reply.status = static_cast<int>(response.result_int());
    for (const auto& field : response) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // When a header is repeated, the last value wins.
        reply.headers[name] = std::string(field.value());
    }
    reply.body = response.body();
    beast::error_code ec;
    // The reply is already copied, so an error here, such as a peer that has gone, does not
    // matter.
    stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    return reply;
}
}  // namespace

TestReply TestHttpClient::SendRaw(const std::string& bytes) const {
    boost::asio::io_context io;
    boost::asio::ip::tcp::resolver resolver(io);
    beast::tcp_stream stream(io);
    stream.connect(resolver.resolve(host_, std::to_string(port_)));
    beast::error_code writeEc;  // as in Send
    boost::asio::write(stream, boost::asio::buffer(bytes), writeEc);
    return ReadReply(stream);
}

TestReply TestHttpClient::Send(
    const std::string& method, const std::string& target, const std::string& body,
    const std::vector<std::pair<std::string, std::string>>& headers) const {
    boost::asio::io_context io;
    boost::asio::ip::tcp::resolver resolver(io);
    beast::tcp_stream stream(io);
    stream.connect(resolver.resolve(host_, std::to_string(port_)));

    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, host_);
    // Set replaces an earlier field of the same name, so a caller can override Host, and a name
    // given twice keeps its last value.
    for (const auto& [name, value] : headers) request.set(name, value);
    // prepare_payload sets Content-Length, so a POST with an empty body still announces a length
    // of 0, while a plain GET goes without one.
    if (method != "GET" || !body.empty()) {
        request.body() = body;
        request.prepare_payload();
    }
    // A server that refuses the request from its header answers and stops
    // reading before the body is all written: the answer is still there.
    beast::error_code writeEc;
    http::write(stream, request, writeEc);
    return ReadReply(stream);
}

}  // namespace server_test
