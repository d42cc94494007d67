#include "engine/text/LineBreaker.h"

namespace engine {

namespace {

// Widths are whole pixels in practice; the slack absorbs float sums.
constexpr float kSlack = 0.01f;

}  // namespace

LineBreaker::Result LineBreaker::Break(const std::vector<TextPiece>& pieces, float maxWidth) {
    Result result;
    const std::size_t n = pieces.size();
    const auto isWordPiece = [&](std::size_t i) {
        return !pieces[i].IsSpace() && !pieces[i].BreaksLine();
    };
    std::size_t pos = 0;
    while (pos < n) {
        const bool paragraphStart = pos == 0 || pieces[pos - 1].BreaksLine();
        if (!paragraphStart) {
            while (pos < n && pieces[pos].IsSpace()) ++pos;
        }
        const std::size_t begin = pos;
        // Kerning links a piece to the one before only on the same line.
        const auto step = [&](std::size_t i) {
            return pieces[i].advance + (i > begin ? pieces[i].kern : 0.f);
        };
        float pen = 0.f;      // width so far, spaces included
        float visible = 0.f;  // up to the end of the last word
        bool hasWord = false;
        while (true) {
            if (pos >= n || pieces[pos].BreaksLine()) {
                result.lines.push_back({begin, pos, visible});
                if (pos < n) ++pos;
                break;
            }
            std::size_t spaceEnd = pos;
            float spaces = 0.f;
            while (spaceEnd < n && pieces[spaceEnd].IsSpace()) spaces += step(spaceEnd++);
            std::size_t wordEnd = spaceEnd;
            float word = 0.f;
            while (wordEnd < n && isWordPiece(wordEnd)) word += step(wordEnd++);

            const bool tooWide = pen + spaces + word > maxWidth + kSlack;
            if (tooWide && hasWord) {
                result.lines.push_back({begin, pos, visible});  // wrap; the spaces vanish
                pos = spaceEnd;
                break;
            }
            if (tooWide && wordEnd - spaceEnd > 1) {
                // Alone and still too wide: as many pieces as fit, at least one.
                std::size_t k = spaceEnd;
                float width = pen + spaces + step(k++);
                while (k < wordEnd && width + step(k) <= maxWidth + kSlack) width += step(k++);
                result.lines.push_back({begin, k, width});
                result.brokeWord = true;
                pos = k;
                break;
            }
            pen += spaces + word;
            if (wordEnd > spaceEnd) {
                hasWord = true;
                visible = pen;
            }
            pos = wordEnd;
        }
    }
    // A text ending in a line break has an empty last line.
    if (n > 0 && pieces[n - 1].BreaksLine()) result.lines.push_back({n, n, 0.f});
    return result;
}

}  // namespace engine
