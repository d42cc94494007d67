/*
 * Builds question bank text filled with random Portuguese phrases. Generate writes a header for
 * each category, its number between two degree signs, followed by one JSON object per question,
 * whose strings the two helpers draw from the word tables. All draws come from one generator in
 * sequence, so adding or moving a draw changes all the text after it.
 */
#include "client/net/SyntheticBank.h"

#include <array>
#include <random>
#include <string_view>

namespace vorn {

namespace {

// Entries of the three tables go between JSON quotes unescaped, so they must hold no quote or
// backslash. Keep the sizes exact: a missing entry would silently become an empty string.
constexpr std::array<std::string_view, 8> kOpenings = {"Qual é",        "Em que ano", "Quem foi",
                                                       "Quantos",       "Onde fica",  "Por que",
                                                       "Como se chama", "Qual órgão"};
constexpr std::array<std::string_view, 16> kWords = {
    "a capital", "do Brasil",   "a eleição", "o município", "a função", "da célula",
    "a energia", "no Nordeste", "a música",  "o time",      "a lei",    "da Constituição",
    "a equação", "o planeta",   "a língua",  "da região"};
constexpr std::array<std::string_view, 12> kAnswers = {
    "Brasília",      "São Paulo",   "Fotossíntese", "1988",     "Tribunal Superior Eleitoral",
    "Ação",          "Mitocôndria", "Três",         "Amazônia", "Solidão",
    "Pão de Açúcar", "Maracanã"};

// Appends a JSON string of up to `words` picked words.
template <class Rng>
void AppendSentence(std::string& out, Rng& rng, int words) {
    // Both bounds of the distribution are inclusive, hence the size less one.
    std::uniform_int_distribution<std::size_t> opening(0, kOpenings.size() - 1);
    std::uniform_int_distribution<std::size_t> word(0, kWords.size() - 1);
    out += '"';
    out += kOpenings[opening(rng)];
    for (int i = 0; i < words; ++i) {
        out += ' ';
        out += kWords[word(rng)];
    }
    out += "?\"";
}

template <class Rng>
void AppendAnswer(std::string& out, Rng& rng) {
    std::uniform_int_distribution<std::size_t> answer(0, kAnswers.size() - 1);
    // The number varies the few answers, but two options of a question can still be equal.
    std::uniform_int_distribution<int> number(1, 999);
    out += '"';
    out += kAnswers[answer(rng)];
    out += ' ';
    out += std::to_string(number(rng));
    out += '"';
}

}  // namespace

std::string SyntheticBank::Generate(std::size_t questions, std::size_t categories,
                                    std::uint32_t seed) {
    // Avoids dividing by zero below.
    if (categories == 0) categories = 1;
    // The same seed repeats the text with the same standard library; the distributions may draw
    // differently in another one.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> length(6, 14);
    std::string out;
    // An estimate that saves reallocations, not a limit.
    out.reserve(questions * 190 + categories * 8);
    std::size_t id = 1;
    // With 7 questions in 3 categories the counts are 3, 2 and 2, and the ids run on as 1-3, 4-5
    // and 6-7. A category without questions still gets its header.
    for (std::size_t category = 1; category <= categories; ++category) {
        // The first categories take the remainder, one question each.
        const std::size_t count =
            questions / categories + (category <= questions % categories ? 1 : 0);
        out += "\xC2\xB0";
        out += std::to_string(category);
        out += "\xC2\xB0";
        for (std::size_t i = 0; i < count; ++i, ++id) {
            // Separates questions within a category only; the next header follows the last object
            // directly.
            if (i > 0) out += '\n';
            out += "{\"id\": ";
            out += std::to_string(id);
            out += ", \"question\": ";
            AppendSentence(out, rng, length(rng));
            out += ", \"options\": [";
            for (int option = 0; option < 3; ++option) {
                if (option > 0) out += ", ";
                AppendAnswer(out, rng);
            }
            out += "]}";
        }
    }
    return out;
}

}  // namespace vorn
