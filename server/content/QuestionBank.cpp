#include "server/content/QuestionBank.h"

#include <map>

#include "server/api/Json.h"
#include "server/api/JsonText.h"

namespace server {

namespace {
constexpr std::string_view kDegree = "\xC2\xB0";  // U+00B0, the bank's separator
}

std::string QuestionBank::Line(const QuestionRow& question) {
    const Json record{
        {"id", question.id},
        {"question", question.question},
        {"options",
         Json::array({question.rightOption, question.wrongOption1, question.wrongOption2})},
    };
    // Raw UTF-8 keeps the bank small; newlines inside texts are already escaped.
    std::string text = JsonText::Dump(record);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, kDegree.size(), kDegree) == 0) {
            out += "\\u00b0";
            i += kDegree.size() - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string QuestionBank::Build(const std::vector<QuestionRow>& questions) {
    // One block per category: a repeated category id would make the client
    // keep only the last block, so rows are grouped whatever their order.
    std::map<int64_t, std::vector<const QuestionRow*>> byCategory;
    for (const QuestionRow& q : questions) byCategory[q.categoryId].push_back(&q);
    std::string text;
    for (const auto& [category, rows] : byCategory) {
        text += kDegree;
        text += std::to_string(category);
        text += kDegree;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) text += '\n';
            text += Line(*rows[i]);
        }
    }
    return text;
}

const std::string& QuestionBank::Text(QuestionStore& store) {
    const int64_t version = store.Version();
    if (version != version_) {
        text_ = Build(store.AllActive());
        version_ = version;
    }
    return text_;
}

}  // namespace server
