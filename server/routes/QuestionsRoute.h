#pragma once

#include "server/content/QuestionBank.h"
#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/store/QuestionStore.h"

namespace server {

// POST "/getQuestions": the whole single-player bank as text (gzipped and in
// Base64 with "_comp: gzip" when large). The bank's version goes along in
// the "_questionsVersion" header; devices learn it from the start-up
// synchronisation as "questionsLastUpdate".
class QuestionsRoute {
  public:
    QuestionsRoute(QuestionStore& store, std::size_t compressThreshold)
        : store_(store), compressThreshold_(compressThreshold) {}

    HttpReply Handle(const HttpRequest& request);

  private:
    QuestionStore& store_;
    QuestionBank bank_;
    std::size_t compressThreshold_;
};

}  // namespace server
