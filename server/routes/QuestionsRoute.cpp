/*
 * Sends the question bank as text with its version in a header, compressing once the body is
 * complete.
 */
#include "server/routes/QuestionsRoute.h"

namespace server {

HttpReply QuestionsRoute::Handle(const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, bank_.Text(store_), "text/plain; charset=utf-8");
    reply.SetHeader("_questionsVersion", std::to_string(bank_.Version()));
    reply.CompressIfLarge(compressThreshold_);
    return reply;
}

}  // namespace server
