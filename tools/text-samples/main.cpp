// vorn-text-samples FOLDER [SIZE]
//
// Renders the text layer's sample texts into FOLDER as PNG files: a wrapped
// Portuguese paragraph, the nine alignments, best fit, prices, and formula
// texts. Each picture has a white background and a grey frame around the
// layout rectangle.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/PixelBuffer.h"
#include "engine/text/PngWriter.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"

namespace {

using namespace engine;

// Blank pixels on each side of the layout rectangle; the frame and any text running past the
// rectangle are drawn there.
constexpr int kMargin = 8;
const Rgba8 kWhite{255, 255, 255, 255};
const Rgba8 kFrame{200, 200, 200, 255};

struct Sample {
    std::string name;
    std::string text;
    TextSettings settings;
    float width;
    float height;
};

// Draws the four sides one pixel outside the rectangle, so the frame covers none of the layout
// area. With x 8 and width 512 the sides fall in columns 7 and 520, and the extra 2 in the lengths
// closes the corners.
void Frame(PixelBuffer& picture, int x, int y, int width, int height) {
    picture.FillRect(x - 1, y - 1, width + 2, 1, kFrame);
    picture.FillRect(x - 1, y + height, width + 2, 1, kFrame);
    picture.FillRect(x - 1, y - 1, 1, height + 2, kFrame);
    picture.FillRect(x + width, y - 1, 1, height + 2, kFrame);
}

// Lays out one sample, draws it and saves it under its name. A failed save is reported and
// returned as false, leaving it to main to carry on with the rest.
bool Render(const Sample& sample, const std::filesystem::path& folder) {
    const TextLayout layout =
        TextLayouter::Layout(sample.text, sample.settings, sample.width, sample.height);
    // The cast drops fractions while the layout keeps them: at size 33 the price sample is 49.5
    // high for the layout and 49 in the picture.
    const int width = static_cast<int>(sample.width);
    const int height = static_cast<int>(sample.height);
    // At size 32 the paragraph is 512 by 384, which makes a picture of 528 by 400.
    PixelBuffer picture(width + 2 * kMargin, height + 2 * kMargin, kWhite);
    Frame(picture, kMargin, kMargin, width, height);
    // The text comes after the frame, so overflowing text shows on top of it. Both use the margin
    // as their offset and must keep the same one to line up.
    TextRasterizer::Draw(layout, picture, Color{0.1f, 0.1f, 0.2f, 1.f}, kMargin, kMargin);
    const std::string path = (folder / (sample.name + ".png")).string();
    std::string error;
    if (!PngWriter::Save(picture, path, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::printf("%s  (size %d, %zu lines, content %.0fx%.0f)\n", path.c_str(), layout.fontSize,
                layout.lines.size(), layout.contentWidth, layout.contentHeight);
    return true;
}

// Boxes are multiples of the font size, so the samples keep their proportions when another size is
// asked for. Each name becomes a file name and has to be unique, or two samples would share one
// path.
std::vector<Sample> Samples(int size) {
    TextSettings plain;
    plain.style.size = size;
    TextSettings formula = plain;
    formula.formula = true;
    const float line = static_cast<float>(size) * 1.5f;

    std::vector<Sample> samples;
    samples.push_back({"paragraph",
                       "A educação é a arma mais poderosa que você pode usar para mudar o mundo. "
                       "Questões de atualidades, ciências e matemática: você consegue acertar "
                       "todas? Ação, coração, pão, avó, você, língua, pinguim, à noite.",
                       plain, size * 16.f, size * 12.f});
    // Formula mode is on although the text holds no formula, to show how plain dollar signs come
    // out in that mode.
    samples.push_back({"price", "R$ 10,00 e $5 (sem fórmula)", formula, size * 14.f, line});

    const char* hNames[] = {"left", "center", "right"};
    const char* vNames[] = {"top", "middle", "bottom"};
    // The casts rely on both enums numbering their values in the order of the name arrays;
    // otherwise pictures get the wrong names. For example, v 1 and h 2 give "align-middle-right".
    for (int v = 0; v < 3; ++v) {
        for (int h = 0; h < 3; ++h) {
            TextSettings aligned = plain;
            aligned.horizontalAlign = static_cast<HorizontalAlign>(h);
            aligned.verticalAlign = static_cast<VerticalAlign>(v);
            samples.push_back({std::string("align-") + vNames[v] + "-" + hNames[h],
                               "Alinhamento\ncom duas linhas", aligned, size * 10.f, size * 5.f});
        }
    }
    // At size 32 the fit may choose from 8 to 64 for a box of 256 by 96.
    TextSettings fit = plain;
    fit.bestFit = true;
    fit.bestFitMin = 8;
    fit.bestFitMax = size * 2;
    fit.horizontalAlign = HorizontalAlign::Center;
    fit.verticalAlign = VerticalAlign::Middle;
    samples.push_back({"best-fit", "Qual é a capital do Brasil?", fit, size * 8.f, size * 3.f});
    // Four lines go into a box only three font sizes high, so there is text to cut off.
    TextSettings truncated = plain;
    truncated.verticalOverflow = VerticalOverflow::Truncate;
    samples.push_back({"truncate", "Uma linha\nduas linhas\ntrês linhas\nquatro linhas", truncated,
                       size * 10.f, size * 3.f});
    // The first word is meant to be too long for the box, which leaves no space to wrap at.
    samples.push_back({"long-word", "Paralelepipedoextraordinariamentecomprido cabe?", plain,
                       size * 8.f, size * 5.f});

    // The backslashes are doubled for C++, so the layouter sees \( and \). The errors entry is
    // malformed on purpose: an unknown command, a brace left open and a formula that never ends.
    const std::pair<const char*, const char*> formulas[] = {
        {"formula-power-frac", "\\(x^2 + \\frac{1}{2}\\)"},
        {"formula-sqrt", "\\(\\sqrt{16} = 4\\)"},
        {"formula-inline", "Calcule \\(\\frac{a+b}{2}\\) para \\(a_1 = 3\\)"},
        {"formula-emc2", "\\(E = m c^2\\)"},
        {"formula-delta", "\\(\\Delta = b^2 - 4ac\\)"},
        {"formula-bhaskara", "\\(x = \\frac{-b \\pm \\sqrt{\\Delta}}{2a}\\)"},
        {"formula-degrees", "\\(\\alpha + \\beta = 90^\\circ\\)"},
        {"formula-water", "\\(H_2O\\)"},
        {"formula-cuberoot", "\\(\\sqrt[3]{27} = 3\\)"},
        {"formula-parens", "\\(\\left(\\frac{1}{2}\\right)^2 + (a+b)^{n+1} - x_i^2\\)"},
        {"formula-ops",
         "\\(a \\leq b, c \\geq d\\), \\(x \\neq 0\\), \\(\\pi \\approx 3,14\\), \\(n \\rightarrow "
         "\\infty\\), \\(x \\in A\\)"},
        {"formula-sum", "\\(\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}\\) e \\(\\int_0^1 x\\,dx\\)"},
        {"formula-text",
         "\\(v = \\frac{\\Delta s}{\\Delta t} = 20\\,\\text{m/s}\\) e \\(50\\%\\) (50\\% fora)"},
        {"formula-errors", "Erro: \\(\\foo{x} + 1\\) e \\(\\frac{1}{2\\) e \\(x^2 sem fim"},
        {"formula-nested",
         "\\(\\frac{\\frac{1}{x} + 1}{\\sqrt{x^2 + 1}} \\times \\div \\cdot \\in\\)"},
    };
    for (const auto& [name, text] : formulas) {
        samples.push_back({name, text, formula, size * 16.f, size * 4.f});
    }
    // This box is narrower than those of the other formula samples, so that lines break among
    // words and formulas.
    samples.push_back({"formula-wrapped",
                       "Se \\(x^2 = 16\\) e \\(x > 0\\), então \\(x = \\sqrt{16} = 4\\). "
                       "Quanto vale \\(\\frac{x}{2} + \\frac{3}{4}\\) nesse caso?",
                       formula, size * 12.f, size * 8.f});
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [SIZE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // atoi gives 0 for text that is not a number, and the loop below replaces 0 or less with 32.
    const int size = argc > 2 ? std::atoi(argv[2]) : 32;
    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    bool ok = true;
    // Render stands before && so that it runs for every sample even after one has failed; a single
    // failure still makes the exit status 1.
    for (const Sample& sample : Samples(size > 0 ? size : 32)) ok = Render(sample, folder) && ok;
    return ok ? 0 : 1;
}
