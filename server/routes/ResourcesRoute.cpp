/*
 * Maps a request path below the prefix to a file through the resolver and answers with it,
 * cacheable for an hour.
 */
#include "server/routes/ResourcesRoute.h"

#include "server/http/MimeTypes.h"

namespace server {

HttpReply ResourcesRoute::Handle(const HttpRequest& request) {
    const std::string_view path = request.Path();
    // substr throws when the path is shorter than kPrefix, so requests must match the prefix
    // first.
    const auto result = resolver_.Resolve(path.substr(kPrefix.size()));
    if (result.refusal == ResourceResolver::Refusal::BadPath) {
        throw ApiError::BadRequest("Caminho de recurso inválido.");
    }
    if (result.refusal) throw ApiError::NotFound();
    HttpReply reply = HttpReply::File(result.file, MimeTypes::ForPath(result.file));
    reply.SetHeader("Cache-Control", "public, max-age=3600");
    return reply;
}

}  // namespace server
